// A temporary folder for one test, removed with its contents afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The folder lives as long as the object, so files and paths inside it must not be used after the
// object's scope ends.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ulmcoreXXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why it gets a writable string and
    // not a literal.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

  static std::vector<unsigned char> ReadAll(const std::string& file) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void WriteText(const std::string& file, const std::string& text) {
    // Binary mode keeps line ends exactly as the test wrote them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

 private:
  std::string path_;
};
