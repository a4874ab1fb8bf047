// Whole numbers written out in Russian words, for documents.
#include "kulvent/Kulvent.h"

namespace {

const char* const kUnitsF[10] = {"", " одна", " две", " три", " четыре", " пять", " шесть", " семь", " восемь", " девять"};
const char* const kUnitsM[10] = {"", " один", " два", " три", " четыре", " пять", " шесть", " семь", " восемь", " девять"};
const char* const kTeens[10] = {"",           " одиннадцать",  " двенадцать", " тринадцать",
                                " четырнадцать", " пятнадцать", " шестнадцать", " семнадцать",
                                " восемнадцать", " девятнадцать"};
const char* const kTens[10] = {"",          " десять",     " двадцать",    " тридцать",  " сорок",
                               " пятьдесят", " шестьдесят", " семьдесят", " восемьдесят", " девяносто"};
const char* const kHundreds[10] = {"",          " сто",      " двести",  " триста",   " четыреста",
                                   " пятьсот", " шестьсот", " семьсот", " восемьсот", " девятьсот"};
// The word of each group and its three forms (one, two to four, five and more).
const char* const kGroup[4][3] = {{"", "", ""},
                                  {" тысяча", " тысячи", " тысяч"},
                                  {" миллион", " миллиона", " миллионов"},
                                  {" миллиард", " миллиарда", " миллиардов"}};

int Digit(const CString& s, int pos) {
  if (pos < 0 || pos >= s.GetLength()) return 0;
  wchar_t c = s[pos];
  return (c >= '0' && c <= '9') ? (int)(c - '0') : 0;
}

}  // namespace

CString TextNumber(int n) {
  if (n == 0) return "ноль";
  CString digits;
  digits.Format("%d", n);
  int len = digits.GetLength();
  CString result;
  for (int k = (len - 1) / 3; k >= 0; --k) {
    int end = len - 3 * k;  // position after the group's units digit
    int h = Digit(digits, end - 3), t = Digit(digits, end - 2), u = Digit(digits, end - 1);
    if (h == 0 && t == 0 && u == 0) continue;
    CString g = h ? kHundreds[h] : "";
    if (t == 1 && u >= 1) {
      g += kTeens[u];
    } else {
      if (t >= 1) g += kTens[t];
      if (u >= 1) g += (k >= 2 ? kUnitsM : kUnitsF)[u];
    }
    if (k >= 1) g += kGroup[k][(u == 1 && t != 1) ? 0 : (u >= 2 && u <= 4 && t != 1) ? 1 : 2];
    result += g;
  }
  // The sign is a digit position of the printed number, not a digit: a negative amount says so.
  if (n < 0) result = " минус" + result;
  return result;
}
