#include "gui/MainPages.h"

#include "core/Workspace.h"
#include "core/browse/Navigation.h"
#include "core/filelist/RetrieveMarks.h"
#include "gui/DataGrid.h"
#include "gui/FieldBinding.h"
#include "gui/IndexPage.h"
#include "gui/NavBar.h"
#include "gui/StatusOutcome.h"
#include "gui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace foliot::gui {
namespace {

// Fields stand 75 twips inside their panel; labels end at 1215 in the left column.
constexpr int kFieldInset = 75;
constexpr int kLabelRight = 1215;
constexpr int kFieldWidth = 4635;
constexpr int kFieldHeight = 435;
constexpr int kSizeWidth = 1800;        // room for a size of twelve digits
constexpr int kRowCaptionWidth = 1140;  // "Retrieved:" and a gap before its field

using Kind = FieldBinding::Kind;

}  // namespace

MainPages::MainPages(Workspace& ws, Messages& messages, QTabWidget* tabs)
    : QObject(tabs), ws_(ws), messages_(messages), tabs_(tabs) {
  buildSitePage();
  buildDirectoryPage();
  buildFilePage();
  buildIndexPage();

  pnlStatus_ = new QFrame(tabs_->widget(kFileTab));
  pnlStatus_->setObjectName("pnlStatus");
  pnlStatus_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlStatus_->setGeometry(twipsRect(60, 4500, 6135, 420, tabs_));
  status_ = new QLineEdit(" Ready.", pnlStatus_);
  status_->setObjectName("Status");
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::NoFocus);
  status_->setGeometry(twipsRect(45, 45, 6045, 330, tabs_));
  outcome_ = new StatusOutcome(status_);
  const auto showOutcome = [this] { outcome_->setOutcome(QString::fromStdString(ws_.texts.outcome)); };
  showOutcome();
  onOutcome_ = ws_.textsSignal.connect(showOutcome);
  pagePanels_.push_back(pnlStatus_);
}

QWidget* MainPages::page(int tab, const char* panelName) {
  auto* holder = new QWidget;
  auto* panel = new QFrame(holder);
  panel->setObjectName(panelName);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(twipsRect(60, 60, 6085, 4380, tabs_));
  pagePanels_.push_back(panel);
  static const char* kTabNames[] = {"Site", "Directory", "File", "Index"};
  tabs_->insertTab(tab, holder, kTabNames[tab]);
  return panel;
}

QFrame* MainPages::fieldPanel(QWidget* parent, const char* name, int left, int top, int height) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString(name) + "Panel");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(twipsRect(left, top, kFieldWidth, height, tabs_));
  rightPanels_.push_back(panel);
  return panel;
}

// A label in the left column and a field filling a framed panel in the right column.
template <typename FieldType>
static FieldType* addField(MainPages& pages, QWidget* page, const char* name, const char* label, int columnLeft,
                           int top, int height, std::vector<QWidget*>& fillers,
                           QFrame* (MainPages::*makePanel)(QWidget*, const char*, int, int, int)) {
  auto* caption = new QLabel(label, page);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  caption->setWordWrap(true);  // "Local Description:" takes two lines in the left column
  caption->setGeometry(twipsRect(0, top, kLabelRight, std::min(height, kFieldHeight), page));
  QFrame* panel = (pages.*makePanel)(page, name, columnLeft, top, height);
  auto* field = new FieldType(panel);
  field->setObjectName(name);
  field->setFrame(false);
  field->setGeometry(
      twipsRect(kFieldInset, kFieldInset, kFieldWidth - 2 * kFieldInset, height - 2 * kFieldInset, page));
  fillers.push_back(field);
  return field;
}

}  // namespace foliot::gui

// QPlainTextEdit has no setFrame(); a small adapter gives it one. Tab moves on to the next
// field, as in every other field, instead of typing a tab into the text.
namespace {
class PlainField : public QPlainTextEdit {
 public:
  explicit PlainField(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }
  void setFrame(bool frame) { setFrameStyle(frame ? QFrame::StyledPanel : QFrame::NoFrame); }
};
}  // namespace

namespace foliot::gui {

void MainPages::buildSitePage() {
  QWidget* p = page(kSiteTab, "pnlSite");
  DataSource& site = ws_.data.site;
  auto* text1 = addField<QLineEdit>(*this, p, "Text1", "IP:", 1260, 120, 435, fillers_, &MainPages::fieldPanel);
  auto* text2 = addField<QLineEdit>(*this, p, "Text2", "Address:", 1260, 600, 435, fillers_, &MainPages::fieldPanel);
  auto* text3 = addField<QLineEdit>(*this, p, "Text3", "Name:", 1260, 1140, 435, fillers_, &MainPages::fieldPanel);
  auto* text4 =
      addField<PlainField>(*this, p, "Text4", "Description:", 1260, 1680, 1335, fillers_, &MainPages::fieldPanel);
  new FieldBinding(text1, site, "ipname", Kind::DisplayOnly, text3);
  new FieldBinding(text2, site, "ipaddress", Kind::DisplayOnly, text3);
  new FieldBinding(text3, site, "username", Kind::Editable);
  new FieldBinding(text4, site, "description", Kind::Editable);
  dataltsite_ = new NavBar("dataltsite", "Sites", Qt::Horizontal, p);
  dataltsite_->setGeometry(twipsRect(120, 3120, 2370, 330, p));
  // Below the navigation bar: the address the site's files are fetched from instead of
  // ftp://HOST, such as https://mirror.example.org/cica/.
  auto* mirror =
      addField<QLineEdit>(*this, p, "txtMirror", "Mirror:", 1260, 3540, 435, fillers_, &MainPages::fieldPanel);
  mirror->setPlaceholderText("ftp://HOST");
  new FieldBinding(mirror, site, "mirror", Kind::Editable);
}

void MainPages::buildDirectoryPage() {
  QWidget* p = page(kDirectoryTab, "pnlDirectory");
  DataSource& dir = ws_.data.dir;
  auto* path = addField<QLineEdit>(*this, p, "txtPath", "Path", 1320, 120, 435, fillers_, &MainPages::fieldPanel);
  auto* text11 =
      addField<PlainField>(*this, p, "Text11", "Description:", 1320, 600, 795, fillers_, &MainPages::fieldPanel);
  auto* lastLabel = new QLabel("Last Updated", p);
  lastLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lastLabel->setGeometry(twipsRect(0, 1440, kLabelRight, 255, p));
  auto* text5 = new QLineEdit(p);
  text5->setObjectName("Text5");
  text5->setGeometry(twipsRect(1440, 1440, 4395, 255, p));
  text5->setFrame(false);
  QPalette grey = text5->palette();
  grey.setColor(QPalette::Base, QColor(192, 192, 192));
  text5->setPalette(grey);
  auto* localName = addField<QLineEdit>(*this, p, "txtLocalDirName", "Local Name:", 1320, 1800, 435, fillers_,
                                        &MainPages::fieldPanel);
  auto* localDsc = addField<PlainField>(*this, p, "txtLocaldirdsc", "Local Description:", 1320, 2280, 855, fillers_,
                                        &MainPages::fieldPanel);
  path->setReadOnly(true);
  new FocusForwarder(path, localName);
  new FieldBinding(text11, dir, "dsc", Kind::DisplayOnly, localDsc);
  new FieldBinding(text5, dir, "lastup", Kind::Shown);
  new FieldBinding(localName, dir, "userdsc", Kind::Editable);
  new FieldBinding(localDsc, dir, "notes", Kind::Editable);
  // The path is no column: navigation writes it.
  onTexts_ = ws_.textsSignal.connect([this, path] { path->setText(QString::fromStdString(ws_.texts.pathText)); });
  auto* moveUpButton = new QPushButton("Move Up", p);
  moveUpButton->setObjectName("Command3D3");
  moveUpButton->setGeometry(twipsRect(180, 2940, 975, 435, p));
  connect(moveUpButton, &QPushButton::clicked, this, [this] { moveUp(ws_); });
}

void MainPages::buildFilePage() {
  QWidget* p = page(kFileTab, "pnlFile");
  DataSource& file = ws_.data.file;
  auto* text7 = addField<QLineEdit>(*this, p, "Text7", "File:", 1320, 120, 435, fillers_, &MainPages::fieldPanel);
  auto* text8 = addField<QLineEdit>(*this, p, "Text8", "Date:", 1320, 600, 435, fillers_, &MainPages::fieldPanel);
  auto* text13 =
      addField<QLineEdit>(*this, p, "Text13", "Description:", 1320, 1080, 435, fillers_, &MainPages::fieldPanel);
  auto* localName = addField<QLineEdit>(*this, p, "txtlocalfilename", "Local Name:", 1320, 1620, 435, fillers_,
                                        &MainPages::fieldPanel);
  auto* notes =
      addField<PlainField>(*this, p, "txtlocalfiledsc", "Notes:", 1320, 2100, 1215, fillers_, &MainPages::fieldPanel);
  new FieldBinding(text7, file, "name", Kind::DisplayOnly, localName);
  new FieldBinding(text8, file, "date", Kind::DisplayOnly, localName);
  new FieldBinding(text13, file, "dsc", Kind::DisplayOnly, notes);
  new FieldBinding(localName, file, "userdsc", Kind::Editable);
  new FieldBinding(notes, file, "notes", Kind::Editable);
  struct Box {
    const char* name;
    const char* caption;
    const char* column;
    int top;
  };
  for (const Box& b : {Box{"Check3D1", "Deleted:", "deleted", 3360}, Box{"Check3D2", "Retrieve:", "retrieve", 3720}}) {
    auto* box = new QCheckBox(b.caption, p);
    box->setObjectName(b.name);
    box->setLayoutDirection(Qt::RightToLeft);  // the caption stands before the box
    box->setGeometry(twipsRect(1320, b.top, kFieldWidth, 315, p));
    rightPanels_.push_back(box);
    new FieldBinding(box, file, b.column);
  }
  // After the binding has stored the mark: the count includes it.
  connect(p->findChild<QCheckBox*>("Check3D2"), &QCheckBox::clicked, this,
          [this] { reportMarkedFiles(ws_.handle(), ws_.window()); });
  // Listings other than the star index give a file's size. It stands in the empty start of the
  // Deleted row, which the box's caption and the box leave free at the row's right end.
  auto* sizeCaption = new QLabel("Size:", p);
  sizeCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  sizeCaption->setGeometry(twipsRect(1320, 3360, kRowCaptionWidth, 315, p));
  auto* size = new QLineEdit(p);
  size->setObjectName("txtSize");
  size->setGeometry(twipsRect(1320 + kRowCaptionWidth, 3360, kSizeWidth, 315, p));
  new FieldBinding(size, file, "size", Kind::DisplayOnly, localName);
  // When the file was fetched, in the start of the Retrieve row as the size stands in the Deleted
  // row. Both captions stand inside their rows: "Retrieved:" would run into the record buttons
  // left of the fields.
  auto* retrievedCaption = new QLabel("Retrieved:", p);
  retrievedCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  retrievedCaption->setGeometry(twipsRect(1320, 3720, kRowCaptionWidth, 315, p));
  auto* retrieved = new QLineEdit(p);
  retrieved->setObjectName("txtRetrieved");
  retrieved->setGeometry(twipsRect(1320 + kRowCaptionWidth, 3720, kSizeWidth, 315, p));
  new FieldBinding(retrieved, file, "retrieved", Kind::DisplayOnly, localName);
  dataltfile_ = new NavBar("dataltfile", {}, Qt::Vertical, p);
  dataltfile_->setGeometry(twipsRect(180, 1860, 330, 2370, p));
}

void MainPages::buildIndexPage() {
  QWidget* p = page(kIndexTab, "pnlIndex");
  indexPage_ = new IndexPage(ws_, messages_, p, tabs_->window());
  grdMatches_ = indexPage_->matchesGrid();
  pnlmatches_ = indexPage_->matchesPanel();
  fillers_.push_back(indexPage_->wordField());
}

void MainPages::moveStatusTo(int tab) {
  QWidget* target = tabs_->widget(tab);
  if (target && pnlStatus_->parentWidget() != target) {
    pnlStatus_->setParent(target);
    pnlStatus_->show();
  }
}

void MainPages::apply(const MainWindowLayout& layout) {
  for (QWidget* panel : pagePanels_) panel->resize(toPixels(layout.panelWidth, tabs_), panel->height());
  for (QWidget* panel : rightPanels_) panel->resize(toPixels(layout.rightWidth, tabs_), panel->height());
  grdMatches_->resize(toPixels(layout.matchesWidth, tabs_), grdMatches_->height());
  pnlmatches_->resize(grdMatches_->width(), pnlmatches_->height());
  // Each field fills its panel, its inset kept.
  for (QWidget* field : fillers_) {
    const QWidget* holder = field->parentWidget();
    const int inset = field->x();
    field->resize(std::max(1, holder->width() - 2 * inset), field->height());
  }
  status_->resize(std::max(1, pnlStatus_->width() - 2 * status_->x()), status_->height());
}

}  // namespace foliot::gui
