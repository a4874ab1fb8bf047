// HTML views on Qt's text browser. The browser renders HTML and CSS without running scripts; only
// local files are shown. Pages are decoded by the charset their meta element names; frameset pages
// become panes of browsers laid out by the framesets' rows and cols.
#include "ui/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>
#include <memory>
#include <vector>

#include "core/MessageBox.h"
#include "core/Path.h"
#include "internal/GdiImpl.h"
#include "internal/PrintImpl.h"
#include "internal/WndImpl.h"
#include "system/CodePage.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "ui/CommonDialogs.h"
#include "ui/PrintDialog.h"

using namespace ulm::ui;

IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

namespace {

// The margins of printed pages in millimetres, as the page setup left them.
QMarginsF& Margins() {
  static QMarginsF margins(15, 15, 15, 15);
  return margins;
}
// The text the find command looked for last.
QString& LastFind() {
  static QString text;
  return text;
}

// The code page a page's meta element names, 0 for a name we do not convert ourselves.
UINT CodePageOf(QByteArray name) {
  name = name.toLower();
  if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251") return 1251;
  if (name == "windows-1257" || name == "cp1257") return 1257;
  if (name == "cp866" || name == "ibm866" || name == "866") return 866;
  if (name == "koi8-r") return 20866;
  if (name == "windows-1252" || name == "iso-8859-1" || name == "latin1") return 1252;
  if (name == "utf-8" || name == "utf8") return CP_UTF8;
  return 0;
}

// A page's bytes as text: in the code page its meta element names; without one, UTF-8 when the
// bytes are UTF-8, else the system's own code page 1251.
QString DecodePage(const QByteArray& bytes) {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString head = QString::fromLatin1(bytes.left(4096));
  QRegularExpressionMatch m = charset.match(head);
  UINT cp = m.hasMatch() ? CodePageOf(m.captured(1).toLatin1()) : 0;
  if (!m.hasMatch()) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    cp = 1251;
  }
  if (cp == CP_UTF8) return QString::fromUtf8(bytes);
  if (cp)
    return QString::fromStdString(ulm::FromCodePage(std::string_view(bytes.constData(), bytes.size()), cp));
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  return decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
}

// The page breaks of the page's style (rules "#id" or ".class" with page-break-before: always)
// made printable: the text layout breaks pages before tables, not before rows, so the table of a
// row that one names is closed before the row and opened again on a new page, with its header rows.
QString SplitAtPageBreaks(const QString& html) {
  static const QRegularExpression style(
      QStringLiteral("<style[^>]*>(.*?)</style>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression rule(QStringLiteral("([#.])([A-Za-z0-9_-]+)\\s*\\{([^}]*)\\}"));
  static const QRegularExpression always(QStringLiteral("page-break-before\\s*:\\s*always"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList ids, classes;
  for (auto s = style.globalMatch(html); s.hasNext();)
    for (auto r = rule.globalMatch(s.next().captured(1)); r.hasNext();) {
      QRegularExpressionMatch m = r.next();
      if (always.match(m.captured(3)).hasMatch()) (m.captured(1) == "#" ? ids : classes) << m.captured(2);
    }
  if (ids.isEmpty() && classes.isEmpty()) return html;
  static const QRegularExpression tag(QStringLiteral("<(/?)(table|thead|tr)\\b([^>]*)>"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression attr(
      QStringLiteral("\\b(id|class)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
      QRegularExpression::CaseInsensitiveOption);
  struct Table {
    QString open;  // its opening tag
    QString head;  // its header rows
    int headFrom = -1;
  };
  std::vector<Table> open;
  QString out;
  int copied = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    bool close = !m.captured(1).isEmpty();
    QString name = m.captured(2).toLower();
    if (name == "table") {
      if (close) {
        if (!open.empty()) open.pop_back();
      } else {
        open.push_back({m.captured(0), QString(), -1});
      }
      continue;
    }
    if (open.empty()) continue;
    if (name == "thead") {
      if (!close)
        open.back().headFrom = int(m.capturedStart());
      else if (open.back().headFrom >= 0)
        open.back().head = html.mid(open.back().headFrom, m.capturedEnd() - open.back().headFrom);
      continue;
    }
    if (close) continue;
    bool marked = false;
    for (auto a = attr.globalMatch(m.captured(3)); a.hasNext() && !marked;) {
      QRegularExpressionMatch v = a.next();
      QString value = v.captured(2) + v.captured(3) + v.captured(4);
      marked = v.captured(1).compare("id", Qt::CaseInsensitive) == 0 ? ids.contains(value)
                                                                     : classes.contains(value);
    }
    if (!marked) continue;
    const Table& t = open.back();
    out += html.mid(copied, m.capturedStart() - copied);
    out += QStringLiteral("</table>") + t.open.left(6) +
           QStringLiteral(" style=\"page-break-before: always\"") + t.open.mid(6) + t.head;
    copied = int(m.capturedStart());
  }
  out += html.mid(copied);
  return out;
}

// The picture that holds a cell open to its height.
const char* const kSpacer = "ulm-spacer:cell";
QImage Spacer() {
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Tables as a browser shows them: a cell as high as its height attribute, a row without cells
// takes no room (on a page whose cells span no rows), and the footer rows (TFOOT) stand at the end
// of their table wherever the page writes them.
QString ArrangeTables(const QString& html) {
  static const QRegularExpression emptyRow(QStringLiteral("<tr\\b[^>]*>\\s*</tr\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression rowspan(QStringLiteral("rowspan\\s*=\\s*[\"']?0*([2-9]|[1-9]\\d)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString text = html;
  // Rows that cells of rows above reach into are kept.
  if (!rowspan.match(text).hasMatch()) text.remove(emptyRow);
  // A cell's height in pixels (its padding included): the text layout knows none, a transparent
  // picture of that height less the padding holds the cell open.
  static const QRegularExpression cellTag(QStringLiteral("<(/?)(table|td)\\b([^>]*)>"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression heightAttr(
      QStringLiteral("\\bheight\\s*=\\s*[\"']?\\s*(\\d+)\\s*[\"']?(?=[\\s>]|$)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression paddingAttr(QStringLiteral("\\bcellpadding\\s*=\\s*[\"']?(\\d+)"),
                                              QRegularExpression::CaseInsensitiveOption);
  {
    std::vector<int> paddings;
    QString spaced;
    int from = 0;
    for (auto it = cellTag.globalMatch(text); it.hasNext();) {
      QRegularExpressionMatch m = it.next();
      bool close = !m.captured(1).isEmpty();
      if (m.captured(2).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0) {
        if (close && !paddings.empty()) paddings.pop_back();
        if (!close) {
          QRegularExpressionMatch p = paddingAttr.match(m.captured(3));
          paddings.push_back(p.hasMatch() ? p.captured(1).toInt() : 1);
        }
        continue;
      }
      QRegularExpressionMatch h = close ? QRegularExpressionMatch() : heightAttr.match(m.captured(3));
      if (!h.hasMatch()) continue;
      int height = h.captured(1).toInt() - 2 * (paddings.empty() ? 1 : paddings.back());
      if (height <= 0) continue;
      spaced += text.mid(from, m.capturedEnd() - from);
      spaced += QStringLiteral("<img src=\"%1\" width=\"1\" height=\"%2\">")
                    .arg(QLatin1String(kSpacer))
                    .arg(height);
      from = int(m.capturedEnd());
    }
    text = spaced + text.mid(from);
  }
  static const QRegularExpression tag(QStringLiteral("<(/?)(table|tfoot)\\b[^>]*>"),
                                      QRegularExpression::CaseInsensitiveOption);
  struct Table {
    QString foot;
    int footFrom = -1;
  };
  std::vector<Table> open;
  QString out;
  int copied = 0;
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    bool close = !m.captured(1).isEmpty();
    bool table = m.captured(2).compare(QLatin1String("table"), Qt::CaseInsensitive) == 0;
    if (table && !close) {
      open.push_back({});
    } else if (table && !open.empty()) {
      if (!open.back().foot.isEmpty()) {
        out += text.mid(copied, m.capturedStart() - copied) + open.back().foot;
        copied = int(m.capturedStart());
      }
      open.pop_back();
    } else if (!table && !open.empty() && !close && open.back().footFrom < 0) {
      out += text.mid(copied, m.capturedStart() - copied);
      copied = int(m.capturedStart());
      open.back().footFrom = copied;
    } else if (!table && !open.empty() && close && open.back().footFrom >= 0 && open.back().foot.isEmpty()) {
      open.back().foot = text.mid(open.back().footFrom, m.capturedEnd() - open.back().footFrom);
      copied = int(m.capturedEnd());
    }
  }
  out += text.mid(copied);
  return out;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A link that leads out of the pages (a document of the machine, an address of the web) is handed
// to the desktop's opener after the user's yes; a program is never started, other schemes are
// refused.
void OpenOutside(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  QString target;
  if (url.isLocalFile()) {
    target = url.toLocalFile();
    QFileInfo fi(target);
    if (!fi.isFile() || fi.isExecutable()) return;
  } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    target = url.toString();
  } else {
    return;
  }
  const QByteArray t = target.toUtf8();
  const std::string question = "Открыть " + std::string(t.constData()) + "?";
  if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  ShellExecute(nullptr, "open", t.constData(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A text browser that shows only local files, in their own code page, and never opens other
// programs.
class LocalBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QString pageHtml;  // the text of the page shown, for printing
  QUrl pageUrl;
  bool direct = false;  // the view itself navigates (any local file)
  // Anchors within the page, pages of the machine (.htm, .html) and what the view navigates to are
  // shown here; other links go out (OpenOutside).
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    const bool inPage = name.isRelative() && name.path().isEmpty();
    const bool page =
        url.isLocalFile() &&
        QFileInfo(url.toLocalFile()).suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive);
    if (direct || inPage || page) {
      QTextBrowser::doSetSource(name, type);
      return;
    }
    OpenOutside(url);
  }
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::ImageResource && name.toString() == QLatin1String(kSpacer)) return Spacer();
    if (!name.isLocalFile() && !name.isRelative()) return QVariant();
    QUrl url = name.isRelative() ? source().resolved(name) : name;
    // A page navigated to comes as a resource of unknown kind; pages are told by their extension.
    bool page = type == QTextDocument::HtmlResource ||
                (type == QTextDocument::UnknownResource &&
                 QFileInfo(url.toLocalFile()).suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive));
    if (page && url.isLocalFile()) {
      QByteArray bytes = ReadFile(url.toLocalFile());
      if (bytes.isNull()) return QVariant();
      QString text = ArrangeTables(DecodePage(bytes));
      pageHtml = text;
      pageUrl = url;
      return text;
    }
    return QTextBrowser::loadResource(type, name);
  }
};

QTextBrowser* Browser(void* p) {
  return static_cast<QTextBrowser*>(p);
}

// The document a page prints: its text laid out again with the breaks of its style made
// printable, in the browser's font.
std::unique_ptr<QTextDocument> PrintDocument(QTextBrowser* b) {
  auto* local = dynamic_cast<LocalBrowser*>(b);
  if (!local || local->pageHtml.isEmpty() || local->pageUrl != b->source())
    return std::unique_ptr<QTextDocument>(b->document()->clone());
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(b->document()->defaultFont());
  doc->setMetaInformation(QTextDocument::DocumentUrl, local->pageUrl.toString());
  doc->setHtml(SplitAtPageBreaks(local->pageHtml));
  doc->addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kSpacer)), Spacer());
  return doc;
}

QString LocalPath(const char* s) {
  QString in = QString::fromUtf8(s ? s : "");
  if (in.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    QUrl u(in);
    if (!u.isLocalFile()) return QString();
    in = u.toLocalFile();
  } else if (in.contains(QLatin1String("://"))) {
    return QString();  // network pages are not shown
  }
  std::string path = ulm::ResolvePath(in.toUtf8().constData());
  QFileInfo fi(QString::fromUtf8(path.c_str()));
  return fi.exists() ? fi.absoluteFilePath() : QString();
}

// ---- Framesets

struct FrameNode {
  bool set = false;
  QStringList rows, cols;
  std::vector<std::unique_ptr<FrameNode>> kids;
  QString name, src;
  bool scrolls = true;
  QPointer<LocalBrowser> browser;
  QRect virt;  // its place in a large virtual view, to tell which frames line up
};

struct Frames {
  std::unique_ptr<FrameNode> root;
  std::vector<FrameNode*> leaves;  // in document order
  QString url;
  ~Frames() {
    for (FrameNode* f : leaves)
      if (f->browser) {
        f->browser->hide();
        f->browser->deleteLater();
      }
  }
  FrameNode* Find(const QString& name) const {
    for (FrameNode* f : leaves)
      if (f->name.compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
  }
  // The frame that scrolls by itself (the first one), printed and searched for the page.
  FrameNode* Scrolling() const {
    for (FrameNode* f : leaves)
      if (f->scrolls) return f;
    return leaves.empty() ? nullptr : leaves.front();
  }
};

Frames* FramesOf(void* p) {
  return static_cast<Frames*>(p);
}

QMap<QString, QString> Attributes(const QString& text) {
  static const QRegularExpression attr(
      QStringLiteral("([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
  QMap<QString, QString> out;
  for (auto it = attr.globalMatch(text); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    QString v = m.captured(2);
    if (v.isEmpty()) v = m.captured(3);
    if (v.isEmpty()) v = m.captured(4);
    out[m.captured(1).toLower()] = v;
  }
  return out;
}

QStringList Sizes(const QString& list) {
  QStringList out;
  for (const QString& s : list.split(',')) out << s.trimmed();
  return out;
}

// The frame tree of a frameset page; null when the page holds no frameset.
std::unique_ptr<FrameNode> ParseFrames(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<(/?)(frameset|frame|noframes)\\b([^>]*)>"),
                                      QRegularExpression::CaseInsensitiveOption);
  std::unique_ptr<FrameNode> root;
  std::vector<FrameNode*> stack;
  bool noframes = false;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    bool close = !m.captured(1).isEmpty();
    QString name = m.captured(2).toLower();
    if (name == "noframes") {
      noframes = !close;
      continue;
    }
    if (noframes) continue;
    if (name == "frameset" && close) {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    if (close) continue;
    QMap<QString, QString> a = Attributes(m.captured(3));
    auto node = std::make_unique<FrameNode>();
    FrameNode* raw = node.get();
    if (name == "frameset") {
      node->set = true;
      node->rows = Sizes(a.value("rows", "*"));
      node->cols = Sizes(a.value("cols", "*"));
    } else {
      node->name = a.value("name");
      node->src = a.value("src");
      node->scrolls = a.value("scrolling").compare("no", Qt::CaseInsensitive) != 0;
    }
    if (stack.empty()) {
      if (root || !node->set) continue;  // only the first frameset counts
      root = std::move(node);
    } else {
      stack.back()->kids.push_back(std::move(node));
    }
    if (raw->set) stack.push_back(raw);
  }
  return root;
}

// Pixel sizes of a rows or cols list over a length: fixed pixels, percentages, then the rest by the
// weights of the "*" entries.
std::vector<int> Lengths(const QStringList& specs, int total) {
  std::vector<int> out(specs.size(), 0);
  int fixed = 0, weights = 0;
  for (int i = 0; i < specs.size(); ++i) {
    const QString& s = specs[i];
    if (s.endsWith('*')) {
      int w = s.size() > 1 ? s.left(s.size() - 1).toInt() : 1;
      weights += std::max(w, 1);
    } else if (s.endsWith('%')) {
      out[i] = total * s.left(s.size() - 1).toInt() / 100;
      fixed += out[i];
    } else {
      out[i] = s.toInt();
      fixed += out[i];
    }
  }
  int rest = std::max(0, total - fixed);
  for (int i = 0; i < specs.size() && weights; ++i)
    if (specs[i].endsWith('*')) {
      int w = specs[i].size() > 1 ? std::max(specs[i].left(specs[i].size() - 1).toInt(), 1) : 1;
      out[i] = rest * w / weights;
    }
  return out;
}

template <class F>
void Layout(FrameNode* node, const QRect& r, F&& place) {
  if (!node->set) {
    place(node, r);
    return;
  }
  std::vector<int> heights = Lengths(node->rows, r.height()), widths = Lengths(node->cols, r.width());
  int ncols = int(widths.size()), y = r.top();
  size_t k = 0;
  for (int row = 0; row < int(heights.size()); ++row) {
    int x = r.left();
    for (int col = 0; col < ncols; ++col) {
      if (k < node->kids.size()) Layout(node->kids[k++].get(), QRect(x, y, widths[col], heights[row]), place);
      x += widths[col];
    }
    y += heights[row];
  }
}

void Leaves(FrameNode* node, std::vector<FrameNode*>& out) {
  if (!node->set) {
    out.push_back(node);
    return;
  }
  for (auto& k : node->kids) Leaves(k.get(), out);
}

const int kZoomSizes[] = {7, 8, 10, 12, 14};

void ApplyZoom(QTextBrowser* b, int level) {
  QFont f = b->font();
  f.setPointSize(kZoomSizes[level]);
  b->document()->setDefaultFont(f);
}

}  // namespace

CHtmlView::CHtmlView() = default;
CHtmlView::~CHtmlView() {
  delete FramesOf(m_pFrames);
}

int CHtmlView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  QWidget* w = Widget(m_hWnd);
  if (!w) return -1;
  auto* b = new LocalBrowser(w);
  b->setOpenExternalLinks(false);
  b->setOpenLinks(true);
  b->setGeometry(w->rect());
  b->show();
  m_pBrowser = b;
  QObject::connect(b, &QTextBrowser::sourceChanged, b, [this](const QUrl& u) {
    CString url(u.toString().toUtf8().constData());
    OnNavigateComplete2(url);
    OnDocumentComplete(url);
  });
  return 0;
}

void CHtmlView::OnSize(UINT, int cx, int cy) {
  if (m_pBrowser) Browser(m_pBrowser)->setGeometry(0, 0, cx, cy);
  if (Frames* f = FramesOf(m_pFrames))
    Layout(f->root.get(), QRect(0, 0, cx, cy), [](FrameNode* n, const QRect& r) {
      if (n->browser) n->browser->setGeometry(r);
    });
}

BOOL CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD, LPCTSTR) {
  if (!m_pBrowser) return FALSE;
  QString path = LocalPath(lpszURL);
  if (path.isEmpty()) return FALSE;
  QByteArray bytes = ReadFile(path);
  std::unique_ptr<FrameNode> tree =
      bytes.contains("<frameset") || bytes.contains("<FRAMESET") ? ParseFrames(DecodePage(bytes)) : nullptr;
  delete FramesOf(m_pFrames);
  m_pFrames = nullptr;
  QTextBrowser* main = Browser(m_pBrowser);
  if (!tree) {
    main->show();
    auto* local = dynamic_cast<LocalBrowser*>(main);
    if (local) local->direct = true;
    main->setSource(QUrl::fromLocalFile(path));
    if (local) local->direct = false;
    return TRUE;
  }
  // A frameset: one browser per frame; the main browser keeps the frameset's address.
  auto* frames = new Frames;
  frames->root = std::move(tree);
  frames->url = QUrl::fromLocalFile(path).toString();
  Leaves(frames->root.get(), frames->leaves);
  m_pFrames = frames;
  main->hide();
  QWidget* host = Widget(m_hWnd);
  QString folder = QFileInfo(path).absolutePath();
  for (FrameNode* f : frames->leaves) {
    f->browser = new LocalBrowser(host);
    f->browser->setOpenExternalLinks(false);
    f->browser->setFrameShape(QFrame::NoFrame);
    if (!f->scrolls) {
      f->browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      f->browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ApplyZoom(f->browser, m_nZoom);
    QString file = LocalPath((folder + "/" + f->src).toUtf8().constData());
    if (!file.isEmpty()) {
      f->browser->direct = true;
      f->browser->setSource(QUrl::fromLocalFile(file));
      f->browser->direct = false;
    }
    f->browser->show();
  }
  // Frames that do not scroll follow the scrolling frames they line up with.
  Layout(frames->root.get(), QRect(0, 0, 100000, 100000), [](FrameNode* n, const QRect& r) { n->virt = r; });
  for (FrameNode* s : frames->leaves) {
    if (!s->scrolls) continue;
    for (FrameNode* f : frames->leaves) {
      if (f->scrolls) continue;
      QTextBrowser* follower = f->browser;
      if (f->virt.top() == s->virt.top() && f->virt.bottom() == s->virt.bottom())
        QObject::connect(s->browser->verticalScrollBar(), &QScrollBar::valueChanged, follower,
                         [follower](int v) { follower->verticalScrollBar()->setValue(v); });
      if (f->virt.left() == s->virt.left() && f->virt.right() == s->virt.right())
        QObject::connect(s->browser->horizontalScrollBar(), &QScrollBar::valueChanged, follower,
                         [follower](int v) { follower->horizontalScrollBar()->setValue(v); });
    }
  }
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  CString url(frames->url.toUtf8().constData());
  OnNavigateComplete2(url);
  OnDocumentComplete(url);
  return TRUE;
}

namespace {
// Runs a step of the browser's own history as the view's navigation.
template <class F>
void Directly(void* browser, F step) {
  auto* local = dynamic_cast<LocalBrowser*>(Browser(browser));
  if (local) local->direct = true;
  step(Browser(browser));
  if (local) local->direct = false;
}
}  // namespace

void CHtmlView::GoBack() {
  if (m_pBrowser && !m_pFrames) Directly(m_pBrowser, [](QTextBrowser* b) { b->backward(); });
}
void CHtmlView::GoForward() {
  if (m_pBrowser && !m_pFrames) Directly(m_pBrowser, [](QTextBrowser* b) { b->forward(); });
}
void CHtmlView::Refresh() {
  if (Frames* f = FramesOf(m_pFrames)) {
    QString url = f->url;
    Navigate2(url.toUtf8().constData());
  } else if (m_pBrowser) {
    Directly(m_pBrowser, [](QTextBrowser* b) { b->reload(); });
  }
}

CString CHtmlView::GetLocationURL() const {
  if (Frames* f = FramesOf(m_pFrames)) return CString(f->url.toUtf8().constData());
  return m_pBrowser ? CString(Browser(m_pBrowser)->source().toString().toUtf8().constData()) : CString();
}
CString CHtmlView::GetLocationName() const {
  return m_pBrowser ? CString(Browser(m_pBrowser)->documentTitle().toUtf8().constData()) : CString();
}
CString CHtmlView::GetPlainText() const {
  if (Frames* f = FramesOf(m_pFrames)) {
    QString all;
    for (FrameNode* n : f->leaves) all += n->browser->toPlainText() + "\n";
    return CString(all.toUtf8().constData());
  }
  return m_pBrowser ? CString(Browser(m_pBrowser)->toPlainText().toUtf8().constData()) : CString();
}

namespace {
// The browser a command of the page works on: the scrolling frame of a frameset.
QTextBrowser* PageBrowser(void* browser, void* frames) {
  if (Frames* f = FramesOf(frames))
    if (FrameNode* s = f->Scrolling()) return s->browser;
  return Browser(browser);
}
}  // namespace

CString CHtmlView::GetSelectedText() const {
  QTextBrowser* b = PageBrowser(m_pBrowser, m_pFrames);
  return b ? CString(b->textCursor().selectedText().toUtf8().constData()) : CString();
}

int CHtmlView::GetFrameCount() const {
  Frames* f = FramesOf(m_pFrames);
  return f ? int(f->leaves.size()) : 0;
}
CString CHtmlView::GetFrameName(int nIndex) const {
  Frames* f = FramesOf(m_pFrames);
  if (!f || nIndex < 0 || nIndex >= int(f->leaves.size())) return CString();
  return CString(f->leaves[nIndex]->name.toUtf8().constData());
}
CString CHtmlView::GetFrameText(LPCTSTR lpszName) const {
  Frames* f = FramesOf(m_pFrames);
  FrameNode* n = f ? f->Find(QString::fromUtf8(lpszName)) : nullptr;
  return n ? CString(n->browser->toPlainText().toUtf8().constData()) : CString();
}
CRect CHtmlView::GetFrameRect(LPCTSTR lpszName) const {
  Frames* f = FramesOf(m_pFrames);
  FrameNode* n = f ? f->Find(QString::fromUtf8(lpszName)) : nullptr;
  if (!n) return CRect();
  QRect r = n->browser->geometry();
  return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}
CPoint CHtmlView::GetFrameScroll(LPCTSTR lpszName) const {
  Frames* f = FramesOf(m_pFrames);
  FrameNode* n = f ? f->Find(QString::fromUtf8(lpszName)) : nullptr;
  if (!n) return CPoint();
  return CPoint(n->browser->horizontalScrollBar()->value(), n->browser->verticalScrollBar()->value());
}
BOOL CHtmlView::ScrollFrame(LPCTSTR lpszName, int x, int y) {
  Frames* f = FramesOf(m_pFrames);
  FrameNode* n = f ? f->Find(QString::fromUtf8(lpszName)) : nullptr;
  if (!n) return FALSE;
  n->browser->horizontalScrollBar()->setValue(x);
  n->browser->verticalScrollBar()->setValue(y);
  return TRUE;
}

CRect CHtmlView::GetPrintMargins() {
  const QMarginsF& m = Margins();
  return CRect(int(std::lround(m.left())), int(std::lround(m.top())), int(std::lround(m.right())),
               int(std::lround(m.bottom())));
}

BOOL CHtmlView::PrintToFile(LPCTSTR lpszPdfPath) {
  QTextBrowser* b = PageBrowser(m_pBrowser, m_pFrames);
  if (!b || !lpszPdfPath) return FALSE;
  const PrinterSetup& p = CurrentPrinter();
  QPdfWriter w(QString::fromUtf8(lpszPdfPath));
  w.setResolution(p.dpi);
  w.setPageLayout(QPageLayout(PaperOf(p.paper),
                              p.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, Margins(),
                              QPageLayout::Millimeter));
  PrintDocument(b)->print(&w);
  return TRUE;
}

void CHtmlView::OnFilePrint() {
  const PrinterSetup& p = CurrentPrinter();
  QString file = p.outputFile.isEmpty() ? DefaultPrintFile() : p.outputFile;
  PrintToFile(file.toUtf8().constData());
}

BOOL CHtmlView::ExecWB(int cmdID, int cmdexecopt, const int* pIn, int* pOut) {
  if (!m_pBrowser) return FALSE;
  switch (cmdID) {
    case OLECMDID_ZOOM: {
      if (pOut) *pOut = m_nZoom;
      if (!pIn) return TRUE;
      int level = *pIn;
      if (level < 0 || level > 4) return FALSE;
      // Each level is about a fifth larger than the one below.
      ApplyZoom(Browser(m_pBrowser), level);
      if (Frames* f = FramesOf(m_pFrames))
        for (FrameNode* n : f->leaves) ApplyZoom(n->browser, level);
      m_nZoom = level;
      return TRUE;
    }
    case OLECMDID_SAVEAS: {
      QString source = QUrl(QString::fromUtf8(GetLocationURL().GetString())).toLocalFile();
      if (source.isEmpty()) return FALSE;
      QByteArray name = QFileInfo(source).fileName().toUtf8();
      CFileDialog dlg(FALSE, "htm", name.constData(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "Веб-страница, только HTML (*.htm;*.html)|*.htm;*.html||", this);
      if (dlg.DoModal() != IDOK) return FALSE;
      if (CopyFile(source.toUtf8().constData(), dlg.GetPathName(), FALSE)) return TRUE;
      // As a browser does: a page that was not saved is said so.
      AfxMessageBox("Не удалось сохранить страницу в файл " + dlg.GetPathName() + ".", MB_ICONEXCLAMATION);
      return FALSE;
    }
    case OLECMDID_PAGESETUP: {
      CPageSetupDialog dlg(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS, this);
      const QMarginsF& m = Margins();
      dlg.m_psd.rtMargin =
          RECT{LONG(m.left() * 100), LONG(m.top() * 100), LONG(m.right() * 100), LONG(m.bottom() * 100)};
      if (dlg.DoModal() != IDOK) return FALSE;
      CRect r;
      dlg.GetMargins(&r, nullptr);
      Margins() = QMarginsF(r.left / 100.0, r.top / 100.0, r.right / 100.0, r.bottom / 100.0);
      return TRUE;
    }
    case OLECMDID_FIND: {
      CString text(LastFind().toUtf8().constData());
      if (!ulm::ui::AskFindText(this, text) || text.IsEmpty()) return FALSE;
      LastFind() = QString::fromUtf8(text.GetString());
      QTextBrowser* b = PageBrowser(m_pBrowser, m_pFrames);
      if (b->find(LastFind())) return TRUE;
      // From the top again.
      QTextCursor c = b->textCursor();
      c.movePosition(QTextCursor::Start);
      b->setTextCursor(c);
      return b->find(LastFind());
    }
    case OLECMDID_PRINT:
      if (cmdexecopt != OLECMDEXECOPT_DONTPROMPTUSER) {
        CPrintDialog dlg(FALSE);
        if (dlg.DoModal() != IDOK) return FALSE;
      }
      OnFilePrint();
      return TRUE;
    case OLECMDID_PRINTPREVIEW:
      return DoPrintPreview(0, this, nullptr, nullptr);
    default:
      return FALSE;
  }
}

BOOL CHtmlView::OnPreparePrinting(CPrintInfo* pInfo) {
  QTextBrowser* b = PageBrowser(m_pBrowser, m_pFrames);
  if (!b || !pInfo) return FALSE;
  QSize page = PagePixels(CurrentPrinter());
  // Laid out at 96 dpi on the page's width in millimetres.
  double widthPx = page.width() * 96.0 / CurrentPrinter().dpi,
         heightPx = page.height() * 96.0 / CurrentPrinter().dpi;
  std::unique_ptr<QTextDocument> copy = PrintDocument(b);
  copy->setTextWidth(widthPx - 40);
  int pages = std::max(1, (int)std::ceil(copy->size().height() / (heightPx - 40)));
  pInfo->SetMaxPage((UINT)pages);
  return DoPreparePrinting(pInfo);
}

void CHtmlView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  QTextBrowser* b = PageBrowser(m_pBrowser, m_pFrames);
  if (!b || !pDC || !pDC->m_pState || !pDC->m_pState->painter.isActive()) return;
  QPainter& p = pDC->m_pState->painter;
  int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
  double scale = dpi / 96.0;
  double pageW = pDC->GetDeviceCaps(HORZRES) / scale, pageH = pDC->GetDeviceCaps(VERTRES) / scale;
  std::unique_ptr<QTextDocument> copy = PrintDocument(b);
  copy->setTextWidth(pageW - 40);
  double top = (pInfo ? pInfo->m_nCurPage - 1 : 0) * (pageH - 40);
  p.save();
  p.setClipping(false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.resetTransform();
  p.scale(scale, scale);
  p.translate(20, 20 - top);
  copy->drawContents(&p, QRectF(0, top, pageW - 40, pageH - 40));
  p.restore();
  pDC->m_pState->applied.valid = false;
}
