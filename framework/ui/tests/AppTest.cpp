// The application's loop, message boxes and the common dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>

#include <QImage>

#include "testing/MessageBoxAnswerer.h"
#include "testing/TempFolder.h"
#include "testing/TextFiles.h"
#include "testing/UiTestApp.h"
#include "testing/Waits.h"
#include "ui/ui.h"

using namespace ulm::testing;

namespace {

// Exercises the framework through the calls a program makes: the application loop, message boxes,
// file and folder dialogs, awaited processes, system parameters and number formats. The loop tests
// use small CWinApp classes whose InitInstance makes a window and stores it in m_pMainWnd; once
// that window is closed, Run returns and the pointer is null. A modal call blocks its test, so the
// answer has to come from inside it, through an answerer, a timer, a dialog hook or a posted
// close. Dialog hooks exchange values with their tests through globals. The locale test needs a
// process without an application object, so it starts its own executable again.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApp(); }
};

class CMainWnd : public CWnd {
 protected:
  afx_msg void OnTimer(UINT_PTR) {
    // Killed first so that no later tick can post a second close; the close is posted, so this
    // handler has returned before the window goes.
    KillTimer(1);
    PostMessage(WM_CLOSE);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Тест") {}
  int idle = 0;
  int exitCalls = 0;
  CCommandLineInfo info;
  BOOL InitInstance() override {
    ParseCommandLine(info);
    // On the heap because the window must outlive InitInstance and serve the loop that Run starts
    // later.
    auto* w = new CMainWnd;
    if (!w->CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr))
      return FALSE;
    m_pMainWnd = w;
    w->SetTimer(1, 20);
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    ++idle;
    return CWinApp::OnIdle(lCount);
  }
  int ExitInstance() override {
    ++exitCalls;
    // Differs from a plain exit code of 0, so the test can tell that Run hands back this value.
    return 7;
  }
};

TEST_F(AppTest, MainWindowClosingEndsTheLoopAndRunReturnsExitInstance) {
  CTestApp app;
  ASSERT_EQ(AfxGetApp(), &app);
  // Writable arrays, since argv holds char*. After the program name, "/nologo" clears
  // m_bShowSplash, and the bare name becomes m_strFileName and selects FileOpen.
  char a0[] = "krenolt", a1[] = "/nologo", a2[] = "сеть.mdb";
  char* argv[] = {a0, a1, a2};
  // Must be set before InitInstance, which parses the command line.
  app.m_argc = 3;
  app.m_argv = argv;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(AfxGetMainWnd(), app.m_pMainWnd);
  EXPECT_FALSE(app.info.m_bShowSplash);
  EXPECT_EQ(app.info.m_strFileName, "сеть.mdb");
  EXPECT_EQ(app.info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(app.exitCalls, 1);
  EXPECT_GT(app.idle, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AppTest, AnswererSeesTheSystemsRussianText) {
  MessageBoxAnswerer answerer;
  // Matches by a part of the text: the first box contains these words and gets IDNO, while the
  // second matches no rule and gets IDOK, its only button.
  answerer.Answer("не найдена", IDNO);
  AfxSetMessageBoxCaption("Карта сети");
  EXPECT_EQ(AfxMessageBox("База данных \"Тепловая сеть\" не найдена. Создать?", MB_YESNO | MB_ICONQUESTION),
            IDNO);
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(w.MessageBox("Расчёт завершён.", "Гидравлический расчёт", MB_OK | MB_ICONINFORMATION), IDOK);
  ASSERT_EQ(answerer.Count(), 2u);
  EXPECT_EQ(answerer.Boxes()[0].text, "База данных \"Тепловая сеть\" не найдена. Создать?");
  EXPECT_EQ(answerer.Boxes()[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(answerer.Boxes()[1].caption, "Гидравлический расчёт");
}

TEST_F(AppTest, QtMessageBoxHasRussianButtonsAndTheDefaultAsked) {
  QStringList buttons;
  QString defaultText, text;
  // Acts once the box is up, from inside its loop.
  auto* timer = new QTimer;
  // Polls every 5 ms because MessageBox does not return until the box is answered; ticks before
  // the box is visible do nothing. The captured locals stay valid, as the click that ends the call
  // comes from this lambda.
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopped before the click so the lambda does not run again, and deleted later because the
    // timer is still emitting its own signal.
    timer->stop();
    timer->deleteLater();
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    defaultText = box->defaultButton()->text();
    box->defaultButton()->click();
  });
  timer->start(5);
  // MB_DEFBUTTON2 picks the second of Yes, No and Cancel, so clicking the default button must
  // return IDNO.
  int r = ::MessageBox(nullptr, "Сохранить изменения?", "Схема",
                       MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION);
  EXPECT_EQ(r, IDNO);
  EXPECT_EQ(text, QString::fromUtf8("Сохранить изменения?"));
  // The order of the buttons depends on the widget style, so only the set of texts is compared.
  buttons.sort();
  EXPECT_EQ(buttons,
            (QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет"), QString::fromUtf8("Отмена")}));
  EXPECT_EQ(defaultText, QString::fromUtf8("Нет"));
}

// The hook is a plain function with no argument for a test's own data, so the path to pick is left
// here before the dialog runs.
QString g_pick;
void PickFile(const char* kind, void* qt) {
  auto* dlg = static_cast<QFileDialog*>(qt);
  dlg->selectFile(g_pick);
  // Invoked by name because accept is protected in QFileDialog.
  QMetaObject::invokeMethod(dlg, "accept");
}

TEST_F(AppTest, FileDialogTakesTheSystemsFilterAndGivesThePathBack) {
  // Labels and patterns alternate between bars, and a double bar ends the list. A label that
  // already shows its pattern stays as it is; "Все файлы" gets "*.*;*.bak" appended in brackets,
  // with a space for the semicolon.
  auto filters = CFileDialog::ParseFilter("Базы данных (*.mdb)|*.mdb|Все файлы|*.*;*.bak||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0], "Базы данных (*.mdb)");
  EXPECT_EQ(filters[1], "Все файлы (*.* *.bak)");

  QTemporaryDir dir;
  QString path = dir.filePath(QString::fromUtf8("Сеть.mdb"));
  // OFN_FILEMUSTEXIST needs a real file; the temporary stream closes it at the end of the
  // statement.
  std::ofstream(path.toStdString()) << "x";
  g_pick = path;
  auto prev = ulm::ui::SetCommonDialogHook(&PickFile);
  CFileDialog dlg(TRUE, "mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  "Базы данных|*.mdb|Все файлы|*.*||");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Restored before the checks on the result, so a failing one cannot leave the hook in place for
  // later tests.
  ulm::ui::SetCommonDialogHook(prev);
  EXPECT_EQ(dlg.GetPathName(), CString(path.toUtf8().constData()));
  EXPECT_EQ(dlg.GetFileName(), "Сеть.mdb");
  EXPECT_EQ(dlg.GetFileExt(), "mdb");
  EXPECT_EQ(dlg.GetFileTitle(), "Сеть");
  // The filter index counts from 1, so this is the "*.mdb" pair.
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 1u);
}

QString g_seenDir;
void AcceptFolder(const char*, void* qt) {
  auto* dlg = static_cast<QFileDialog*>(qt);
  // Read before anything is selected, so it shows the folder where the dialog opened and not the
  // one chosen here.
  g_seenDir = dlg->directory().absolutePath();
  dlg->selectFile(g_seenDir);
  QMetaObject::invokeMethod(dlg, "accept");
}

int PreselectCallback(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData) {
  // TRUE says that lpData is a path string rather than an item list; it is the lParam given in
  // BROWSEINFO.
  if (uMsg == BFFM_INITIALIZED) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, lpData);
  return 0;
}

TEST_F(AppTest, FolderBrowserStartsAtThePreselectedFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("Документы");
  CString folder((dir.path() + "/Документы").toUtf8().constData());
  auto prev = ulm::ui::SetCommonDialogHook(&AcceptFolder);
  char name[MAX_PATH] = {0};
  BROWSEINFO bi{};
  bi.lpszTitle = "Папка документов";
  bi.pszDisplayName = name;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = PreselectCallback;
  // Only the pointer is passed, so folder has to live until SHBrowseForFolder returns.
  bi.lParam = reinterpret_cast<LPARAM>(folder.GetString());
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ulm::ui::SetCommonDialogHook(prev);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
  // The caller owns the returned item list and frees it once the path has been taken out.
  CoTaskMemFree(pidl);
  EXPECT_EQ(g_seenDir, QString::fromUtf8(folder.GetString()));
  EXPECT_EQ(CString(path), folder);
  EXPECT_EQ(CString(name), "Документы");
}

}  // namespace

#include "system/Process.h"

namespace {

class CTickWnd : public CWnd {
 public:
  int ticks = 0;
  FileCounter thirdTick;  // bumped at the third tick and every one after

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    if (++ticks >= 3) thirdTick.Bump();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTickWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A child whose idle update asks something modally over the main window at its first idle time,
// after a close of the main window was posted: the close is handled inside the modal loop.
class CAskingChild : public CWnd {
 public:
  std::function<int(CWnd* main)> ask;
  int answer = -1;

 protected:
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (!ask) return 0;
    // Taken out and cleared before the call, because the modal loop inside act can go idle and
    // enter this handler again; the second entry then finds no ask and returns instead of opening
    // another box.
    auto act = std::move(ask);
    ask = nullptr;
    CWnd* main = GetParent();
    // Posted, not sent: the close waits in the queue until the loop run by act takes it. After act
    // returns, main may be gone and must not be used.
    main->PostMessage(WM_CLOSE);
    answer = act(main);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAskingChild, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class CClosingApp : public CWinApp {
 public:
  // A member of the application, so answer can still be read after the child's window went with
  // the main window.
  CAskingChild child;
  BOOL InitInstance() override {
    auto* w = new CWnd;
    if (!w->CreateEx(0, nullptr, "Карта", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr))
      return FALSE;
    m_pMainWnd = w;
    return child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), w, 1);
  }
};

// A box or dialog run over a window goes with the window when the window is destroyed while the
// box waits (it is never freed a second time when the call returns): the call answers as if the box
// were closed, and the program ends normally.
TEST_F(AppTest, ModalBoxesGoWithTheirOwnerDestroyedWhileTheyWait) {
  struct Case {
    const char* what;
    std::function<int(CWnd*)> ask;
    int answer;
  };
  // Each expected answer is what closing the box gives: IDOK when OK is the only button, IDNO for
  // Yes/No, and IDCANCEL for the file dialog.
  const Case cases[] = {
      {"message box", [](CWnd* main) { return main->MessageBox("Библиотека не найдена.", "Карта", MB_OK); }, IDOK},
      {"question", [](CWnd* main) { return main->MessageBox("Сохранить?", "Карта", MB_YESNO); }, IDNO},
      {"file dialog",
       [](CWnd* main) { return int(CFileDialog(TRUE, nullptr, nullptr, 0, "Все файлы|*.*||", main).DoModal()); },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new application for each case, since its window is destroyed and its ask used up by one
    // run.
    CClosingApp app;
    app.child.ask = c.ask;
    ASSERT_TRUE(app.InitInstance());
    app.Run();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.child.answer, c.answer);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The awaited program ends only once the window has had three timer ticks (or after a minute).
TEST_F(AppTest, WindowsStayAliveWhileAProgramIsAwaited) {
  TempFolder folder;
  CTickWnd wnd;
  // The window and the script share this counter file: the script's wait lines are made from the
  // same counter that OnTimer bumps.
  wnd.thirdTick = FileCounter(folder.File("ticks"));
  WriteTextFile(folder.File("awaited"), "#!/bin/sh\n" + wnd.thirdTick.WaitLines());
  chmod(folder.File("awaited").c_str(), 0755);
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "wait", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string cmd = folder.File("awaited");
  ASSERT_TRUE(CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  wnd.SetTimer(1, 10);
  // The ticks arrive only if the wait keeps dispatching messages. The limit of 120000 ms is longer
  // than the script's own minute, so without ticks the script still ends and the tick count below
  // fails.
  EXPECT_EQ(ulm::WaitPumping(pi.hProcess, 120000), 0u);  // WAIT_OBJECT_0
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_GE(wnd.ticks, 3);
}

}  // namespace

TEST(SystemParameters, WheelLinesAndMessageFontFollowTheDesktop) {
  EnsureUiApp();
  QApplication::setWheelScrollLines(5);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 5u);
  // A second value shows that the setting is read at each call; 3 is also Qt's default, so later
  // tests see the usual number.
  QApplication::setWheelScrollLines(3);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  QFont f("DejaVu Sans");
  f.setPixelSize(15);
  QApplication::setFont(f);
  NONCLIENTMETRICS m{};
  EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0));  // no size: refused
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  // A negative lfHeight means character height in pixels, so a pixel size of 15 gives -15.
  EXPECT_EQ(m.lfMessageFont.lfHeight, -15);
  EXPECT_STREQ(m.lfMessageFont.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(m.lfMessageFont.lfWeight, FW_NORMAL);
  // The font makes a usable drawing object.
  CFont font;
  EXPECT_TRUE(font.CreateFontIndirect(&m.lfMessageFont));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
}

// The snapshot setting: the loop writes the shown main window's picture at its first idle time
// and closes the window, which ends the program.
class CSnapshotApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    auto* w = new CWnd;
    if (!w->CreateEx(0, nullptr, "Снимок", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr))
      return FALSE;
    m_pMainWnd = w;
    return TRUE;
  }
};

TEST_F(AppTest, SnapshotSettingWritesTheMainWindowAndCloses) {
  QTemporaryDir dir;
  std::string png = dir.filePath("first.png").toStdString();
  // Set before the loop runs, and held for the rest of the test by this scope.
  ScopedEnvironment env("ULM_SNAPSHOT", png.c_str());
  CSnapshotApp app;
  ASSERT_TRUE(app.InitInstance());
  app.Run();
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  // The bounds lie a little under the window's 320 by 200, leaving some room for the frame.
  EXPECT_GT(img.width(), 300);
  EXPECT_GT(img.height(), 180);
}

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "testing/RunProgram.h"

namespace {

// A desktop whose locale writes numbers with a decimal comma: the program started there still
// writes and reads them with a point (the statements, settings and files it makes depend on it).
// The test runs itself again as a separate process started in such a locale, so that the
// application object is made there for the first time.
TEST(AppStart, NumbersKeepTheirPointInALocaleWithADecimalComma) {
  // One test body plays both parts: the variable is set only for the process started further down,
  // which runs this branch and returns.
  if (std::getenv("ULM_TEST_COMMA_CHILD")) {
    // The child: the locale the environment names has the comma, before the application is made.
    ASSERT_NE(setlocale(LC_NUMERIC, ""), nullptr);
    char before[16];
    std::snprintf(before, sizeof before, "%g", 0.5);
    ASSERT_STREQ(before, "0,5");
    // Back to the state in which a C program starts, so a comma seen afterwards could come only
    // from making the application object.
    setlocale(LC_NUMERIC, "C");
    AfxInitUserInterface();
    char after[16];
    std::snprintf(after, sizeof after, "%g", 0.5);
    EXPECT_STREQ(after, "0.5");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
    return;
  }
  ulm::testing::TempFolder folder;
  std::ofstream(folder.File("comma.src")) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                             "grouping -1\nEND LC_NUMERIC\n";
  // The source defines LC_NUMERIC alone, and -c makes localedef write its output despite warnings;
  // whether the locale exists is then judged by its folder.
  ulm::testing::RunProgram("localedef", {"-c", "-f", "ANSI_X3.4-1968", "-i", folder.File("comma.src"),
                                         folder.File("xx_XX")});
  if (!std::filesystem::exists(folder.File("xx_XX")))
    GTEST_SKIP() << "no locale with a decimal comma could be made here (localedef)";
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink does not terminate the string; the size passed to it leaves one byte for this.
  self[n] = 0;
  // The child inherits the environment: set for it alone and taken back at once.
  const std::vector<std::pair<const char*, const char*>> childEnv = {
      {"ULM_TEST_COMMA_CHILD", "1"}, {"LOCPATH", folder.Path().c_str()}, {"LC_NUMERIC", "xx_XX"}, {"LC_ALL", nullptr}};
  // Keeps an unset variable (nullopt) apart from an empty one, in the order of childEnv. LC_ALL is
  // removed for the child because it would override LC_NUMERIC.
  std::vector<std::optional<std::string>> saved;
  for (const auto& [name, value] : childEnv) {
    const char* old = std::getenv(name);
    saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // The filter keeps other tests out of the child, so none of them can make the application object
  // first.
  const auto r = ulm::testing::RunProgram(
      self, {"--gtest_filter=AppStart.NumbersKeepTheirPointInALocaleWithADecimalComma"});
  for (size_t i = 0; i < childEnv.size(); ++i)
    if (saved[i])
      setenv(childEnv[i].first, saved[i]->c_str(), 1);
    else
      unsetenv(childEnv[i].first);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A filter that matches no test also exits with 0, so the output must show that one test ran and
  // passed.
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace
