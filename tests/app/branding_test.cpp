// The branding strip of the scope panel: entry 0 at start, the partner entries, and
// indexes outside the table.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "app/branding.h"
#include "platform/panel_registry.h"
#include "platform/station.h"
#include "platform/ui_runtime.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace {

using namespace vemo;

// The text controls made at run time (the panel file's labels all have names).
std::vector<QLabel*> InfoTexts() {
  // The partner test relies on newly made labels coming after the older ones in this list.
  std::vector<QLabel*> texts;
  for (QLabel* l : PanelOf(parapanel)->root->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (l->objectName().isEmpty()) texts.push_back(l);
  return texts;
}

// Gives -1 when the label is not among the panel's controls. The search goes by widget because the
// caller holds the label and not its id.
int Attr(QLabel* label, int attribute) {
  // Dynamic controls are found by their id; look it up through the panel's record.
  PanelRec* p = PanelOf(parapanel);
  for (auto it = p->controls.begin(); it != p->controls.end(); ++it)
    if (it.value() == label) {
      int v = -1;
      GetCtrlAttribute(parapanel, it.key(), attribute, &v);
      return v;
    }
  return -1;
}

// The cast gives null if the control is not a QLabel; the tests use the result without a check, so
// the logo has to stay one.
QLabel* Logo() { return qobject_cast<QLabel*>(AppFixture::widget(parapanel, PARAPANEL_LOGO)); }

// The parts of the strip that ShowLogo can change, taken before and after a call so that the two
// states can be compared.
struct Strip {
  size_t texts;
  QRect logo;
  bool picture;
  int background;
};
Strip Snapshot() {
  int bg = -1;
  GetCtrlAttribute(parapanel, PARAPANEL_LOGOBG, ATTR_FRAME_COLOR, &bg);
  return {InfoTexts().size(), Logo()->geometry(), !Logo()->pixmap().isNull(), bg};
}

class Branding : public AppFixture {};

TEST_F(Branding, EntryZeroAtStartIsTheTitleAlone) {
  const std::vector<QLabel*> texts = InfoTexts();
  // Has to stop the test on failure, because the next line takes the first label.
  ASSERT_EQ(texts.size(), 1u);
  QLabel* title = texts[0];
  EXPECT_EQ(title->text(), "VEMO-Scope V4.3");
  EXPECT_EQ(title->pos(), QPoint(280, 20));
  EXPECT_EQ(title->font().pointSize(), 22);
  EXPECT_EQ(Attr(title, ATTR_TEXT_COLOR), VAL_BLACK);
  EXPECT_EQ(Attr(title, ATTR_TEXT_BGCOLOR), VAL_WHITE);
  EXPECT_TRUE(title->isVisibleTo(PanelOf(parapanel)->root));
  EXPECT_TRUE(Logo()->pixmap().isNull());
  EXPECT_EQ(Logo()->pos(), QPoint(800, 5));
  EXPECT_EQ(Snapshot().background, VAL_WHITE);
}

TEST_F(Branding, IndexesOutsideTheTableChangeNothing) {
  const Strip before = Snapshot();
  // The table runs from 0 to 11, so -1 and 12 are the nearest indexes outside it; the other two
  // lie far off on either side.
  for (int index : {-1, 12, 100, -100}) {
    ShowLogo(index);
    const Strip after = Snapshot();
    EXPECT_EQ(after.texts, before.texts) << index;
    EXPECT_EQ(after.logo, before.logo) << index;
    EXPECT_EQ(after.picture, before.picture) << index;
    EXPECT_EQ(after.background, before.background) << index;
  }
}

TEST_F(Branding, PartnerEntriesShowTheirLogoTitleAndLinesInOneStyle) {
  for (int k = 1; k <= 11; ++k) {
    // The number is padded to two digits: k = 3 gives partner03.png. The pictures are copied into
    // the test's own folder, a step the test of a missing logo leaves out.
    const QString name = QString("partner%1.png").arg(k, 2, 10, QChar('0'));
    ASSERT_TRUE(QFile::copy(QDir(QString::fromStdString(BuildBinDir())).filePath(name),
                            QString::fromStdString(path(name.toStdString()))))
        << name.toStdString();
  }
  // Styles by (text colour, background): grey on white, black on white, white on nothing.
  std::map<std::pair<int, int>, int> entriesPerStyle;
  for (int k = 1; k <= 11; ++k) {
    SCOPED_TRACE(k);
    // Without this the picture of the entry before would still be there and hide one that failed
    // to load.
    Logo()->clear();
    const size_t before = InfoTexts().size();
    ShowLogo(k);
    const std::vector<QLabel*> texts = InfoTexts();
    // Earlier labels stay when another entry is shown, so the new ones are those past the old
    // count. At k = 1 the title from the start is label 0 and the entry's own begin at index 1.
    const std::vector<QLabel*> added(texts.begin() + long(before), texts.end());
    // An entry adds its title and at most three further lines. The lower bound is asserted because
    // added[0] is read below.
    ASSERT_GE(added.size(), 1u);
    ASSERT_LE(added.size(), 4u);
    EXPECT_FALSE(Logo()->pixmap().isNull());
    EXPECT_EQ(added[0]->text(), "VEMO-Scope V4.3");
    // The title's colours are the measure for the entry's other lines.
    const std::pair<int, int> style{Attr(added[0], ATTR_TEXT_COLOR), Attr(added[0], ATTR_TEXT_BGCOLOR)};
    for (QLabel* l : added) {
      EXPECT_EQ(std::make_pair(Attr(l, ATTR_TEXT_COLOR), Attr(l, ATTR_TEXT_BGCOLOR)), style) << l->text().toStdString();
      EXPECT_FALSE(l->text().isEmpty());
    }
    ++entriesPerStyle[style];
  }
  // The counts add up to 11, the number of partner entries, so a style outside these three would
  // show as a difference.
  const std::map<std::pair<int, int>, int> expected{
      {{0x808080, VAL_WHITE}, 6}, {{VAL_BLACK, VAL_WHITE}, 3}, {{VAL_WHITE, VAL_TRANSPARENT}, 2}};
  EXPECT_EQ(entriesPerStyle, expected);
}

TEST_F(Branding, AMissingLogoFileLeavesThePictureEmptyAndStillShowsTheTexts) {
  const size_t before = InfoTexts().size();
  ShowLogo(1);
  EXPECT_TRUE(Logo()->pixmap().isNull());
  // Entry 1 adds three labels, the same with or without its picture file.
  EXPECT_EQ(InfoTexts().size(), before + 3);
}

TEST(BrandingSetting, TheInstallationChoosesTheEntryAndAWrongValueKeepsEntryZero) {
  QTemporaryDir station;
  ASSERT_TRUE(station.isValid());
  // The folders set here lead to the temporary directory, so the Installation.ini written below is
  // the one that is read.
  SetProgramFolders(ProgramFolders{station.path().toStdString(), station.path().toStdString(), {}, {}, {}});
  // A missing key quietly gives entry 0, but a key with an empty value is reported. The section
  // line may be left out. 11 is the last valid entry and 12 the first refused; 3x is refused as a
  // whole and not read as 3.
  const struct {
    const char* file;
    int entry;
    bool reported;
  } cases[] = {
      {"", 0, false},
      {"[Branding]\nBranding = 7\n", 7, false},
      {"Branding=11\r\n", 11, false},
      {"Branding = 0\n", 0, false},
      {"Branding = 12\n", 0, true},
      {"Branding = -1\n", 0, true},
      {"Branding = three\n", 0, true},
      {"Branding = 3x\n", 0, true},
      {"Branding =\n", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QFile ini(station.filePath("Installation.ini"));
    // Truncating keeps the end of a longer text from an earlier case out of this one.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(c.file);
    ini.close();
    ::testing::internal::CaptureStderr();
    // Called between the start and the end of the capture, so that its report on stderr can be
    // checked.
    EXPECT_EQ(InstalledBranding(), c.entry);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Compared with the expected flag, so a report that is missing and one that is not called for
    // both fail.
    EXPECT_EQ(err.find("not an entry from 0 to 11") != std::string::npos, c.reported) << err;
    if (c.reported) {
      // The report has to name the file, so that whoever reads it knows where to correct the
      // value.
      EXPECT_NE(err.find(ini.fileName().toStdString()), std::string::npos) << err;
    }
  }
  // The folders are shared by the whole program, so they are reset before the temporary directory
  // goes away and other tests run.
  SetProgramFolders(std::nullopt);
}

}  // namespace
