// INI documents: the exact text the writer produces, the tolerance of the reader, the
// getters' rules, and how files are written and refused.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <vector>

#include "platform/ini.h"
#include "platform/ini_test_support.h"

namespace {

// Ends in a slash because file names are appended to it directly. VEMO_SOURCE_DIR has to be a
// string literal supplied by the build, and the tests folder is looked up beside that directory.
const std::string kGoldenDir = std::string(VEMO_SOURCE_DIR) + "/../tests/platform/golden/";

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---------------------------------------------------------------------------------------
// Writing

TEST(IniWrite, SensorSectionMatchesTheGoldenFileByteForByte) {
  IniDoc doc;
  const std::string s = "Sensor 1";
  // The golden file fixes the order of the lines as well as their form, so these calls must stay
  // in the order in which the keys stand in it.
  EXPECT_EQ(Ini_PutString(doc, s, "Sensorname", "Sensor 1"), 0);
  EXPECT_EQ(Ini_PutInt(doc, s, "Sensor Enable", 0), 0);
  EXPECT_EQ(Ini_PutInt(doc, s, "Enable Fixed Setvalue", 0), 0);
  EXPECT_EQ(Ini_PutInt(doc, s, "Enable Fixed Tolerance", 0), 0);
  EXPECT_EQ(Ini_PutInt(doc, s, "Enable Reset", 0), 0);
  EXPECT_EQ(Ini_PutDouble(doc, s, "Sensor Setvalue", 85.5), 0);
  EXPECT_EQ(Ini_PutDouble(doc, s, "Sensor Tolerance", 2.0), 0);
  EXPECT_EQ(Ini_PutUInt(doc, s, "Communication Protocol", 0), 0);
  EXPECT_EQ(Ini_PutUInt(doc, s, "Communication Port", 1), 0);
  // An empty text is still an entry: it is written as a pair of quotes, not left out.
  EXPECT_EQ(Ini_PutString(doc, s, "IP Address", ""), 0);
  EXPECT_EQ(Ini_PutString(doc, s, "Port Number", "10001"), 0);

  const std::string golden = FileBytes(kGoldenDir + "sensor_section.ini");
  // FileBytes gives an empty string for a file it cannot open, so a wrong golden path stops here
  // instead of showing up as a confusing text difference.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Ini_ToText(doc), golden);

  QTemporaryDir dir;
  const std::string path = dir.filePath("config.cfg").toStdString();
  ASSERT_EQ(Ini_WriteToFile(doc, path), 0);
  // Both sides are raw bytes, so this also proves that writing to disk neither changes the line
  // ends nor adds anything to what Ini_ToText gives.
  EXPECT_EQ(FileBytes(path), golden);
}

TEST(IniWrite, IntegersAtTheirLimits) {
  IniDoc doc;
  Ini_PutInt(doc, "N", "min", LONG_MIN);
  Ini_PutUInt(doc, "N", "max", ULONG_MAX);
  Ini_PutInt(doc, "N", "neg", -42);
  // The limits go through std::to_string because the width of long differs between platforms;
  // fixed digits would tie the test to one of them.
  EXPECT_EQ(Ini_ToText(doc), "[N]\r\nmin = " + std::to_string(LONG_MIN) + "\r\nmax = " + std::to_string(ULONG_MAX) +
                                 "\r\nneg = -42\r\n\r\n");
}

// readBack differs from value only where 16 digits lose something: 123456789012345678.0 is written
// as 1.234567890123457e+17, which is a neighbouring double. 99.90000000000001 still lies nearest
// to the double 99.9, so that one survives. The form follows %g: an exponent appears below 1e-04
// and from 1e16 on, which is why 1e15 is written out in full.
struct RealCase {
  double value;
  const char* written;
  double readBack;  // 16 digits do not hold every double
};
// "%.16g": 99.9 is 99.900000000000005684... as a double, so 16 significant digits round
// the trailing ...05 up.
const RealCase kReals[] = {
    {85.5, "85.5", 85.5},
    {2.0, "2", 2.0},
    {0.1, "0.1", 0.1},
    {1e-05, "1e-05", 1e-05},
    {1e16, "1e+16", 1e16},
    {1e15, "1000000000000000", 1e15},
    {99.9, "99.90000000000001", 99.9},
    {0.0001, "0.0001", 0.0001},
    {-2.5, "-2.5", -2.5},
    {0.0, "0", 0.0},
    {123456789012345678.0, "1.234567890123457e+17", 1.234567890123457e+17},
    {HUGE_VAL, "inf", HUGE_VAL},
    {-HUGE_VAL, "-inf", -HUGE_VAL},
};

// Shared by the plain test and the locale test, so both hold the writer and the reader to the same
// table. It uses EXPECT only, so it always runs through and its caller gets to restore the locale.
void ExpectRealsWrittenAndReadBack() {
  for (const RealCase& c : kReals) {
    IniDoc doc;
    Ini_PutDouble(doc, "R", "v", c.value);
    EXPECT_EQ(Ini_ToText(doc), std::string("[R]\r\nv = ") + c.written + "\r\n\r\n");
    IniDoc back(Ini_ToText(doc));
    // The comparison is exact, without a tolerance, and a value that is missing after the round
    // trip fails as well.
    EXPECT_EQ(GetReal(back, "R", "v"), c.readBack) << c.written;
  }
}

TEST(IniWrite, RealsAsPrintfWithSixteenDigits) { ExpectRealsWrittenAndReadBack(); }

// A locale with a decimal comma changes neither the written nor the accepted form.
TEST(IniWrite, RealsIgnoreTheProcessLocale) {
  // With a null name setlocale only reports the current locale. The result is copied because later
  // setlocale calls may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const char* commaLocale = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    // setlocale returns null and changes nothing when a locale is not installed. The decimal point
    // is checked too, since an installed locale under one of these names need not use a comma. On
    // a match the loop leaves that locale switched on for the checks below.
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
      commaLocale = name;
      break;
    }
  }
  if (!commaLocale) {
    // A locale without a comma may have been switched on by the loop, so the old one is put back
    // before GTEST_SKIP leaves the function.
    std::setlocale(LC_ALL, before.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  ExpectRealsWrittenAndReadBack();
  // Under this locale strtod would take "1,5" as one and a half; the getter has to refuse it all
  // the same.
  IniDoc doc("[R]\r\nv = 1,5\r\n");
  EXPECT_EQ(GetReal(doc, "R", "v"), std::nullopt);
  // The locale belongs to the whole process, so leaving it changed would affect the tests that run
  // afterwards.
  std::setlocale(LC_ALL, before.c_str());
}

TEST(IniWrite, TextIsQuotedAfterEscaping) {
  struct Case {
    std::string text;
    std::string written;
  };
  // Backslashes are doubled, so a text ending in one does not swallow the closing quote. Control
  // characters without a short form, and 0x7f, become \x with two lower-case hex digits, while
  // bytes from 0x80 up go out unchanged. The NUL case needs its explicit length of 4, or the
  // string would end at its first byte.
  const Case cases[] = {
      {"Sensor 1", R"("Sensor 1")"},
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\data\\", R"("C:\\data\\")"},
      {"a\tb\nc\rd", R"("a\tb\nc\rd")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"caf\xc3\xa9 \xff\x80", "\"caf\xc3\xa9 \xff\x80\""},
      {"  padded  ", R"("  padded  ")"},
  };
  for (const Case& c : cases) {
    IniDoc doc;
    Ini_PutString(doc, "T", "k", c.text);
    EXPECT_EQ(Ini_ToText(doc), "[T]\r\nk = " + c.written + "\r\n\r\n");
    IniDoc back(Ini_ToText(doc));
    EXPECT_EQ(GetText(back, "T", "k"), c.text) << c.written;
  }
}

// Character i is the last digit of i, so a character lost or doubled inside a piece shifts all
// that follow and breaks the comparison. Digits(81), for example, ends in "0".
std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('0' + i % 10);
  return s;
}

TEST(IniWrite, LongTextGoesOutInPiecesOfEightyAndComesBackWhole) {
  const std::string text = Digits(150);
  IniDoc doc;
  Ini_PutString(doc, "Product Parameters", "Parameter 1", text);
  // 150 characters make a piece of 80 and one of 70. Each piece is quoted on its own, and its key
  // is the original key plus " Line" and a four-digit number counted from 1.
  EXPECT_EQ(Ini_ToText(doc),
            "[Product Parameters]\r\n"
            "Parameter 1 Line0001 = " +
                Quoted(text.substr(0, 80)) +
                "\r\n"
                "Parameter 1 Line0002 = " +
                Quoted(text.substr(80)) + "\r\n\r\n");
  IniDoc back(Ini_ToText(doc));
  EXPECT_EQ(GetText(back, "Product Parameters", "Parameter 1", 200), text);

  // 80 characters still fit one line; 81 make a piece of one.
  IniDoc edges;
  Ini_PutString(edges, "E", "fits", Digits(80));
  Ini_PutString(edges, "E", "over", Digits(81));
  EXPECT_EQ(Ini_ToText(edges), "[E]\r\nfits = " + Quoted(Digits(80)) +
                                   "\r\n"
                                   "over Line0001 = " +
                                   Quoted(Digits(80)) +
                                   "\r\n"
                                   "over Line0002 = \"0\"\r\n\r\n");
}

// The 80-character cut is made in the escaped text, so an escape may be split between two
// pieces; the reader joins the raw pieces before it unescapes.
TEST(IniWrite, EscapeSplitAcrossPiecesReadsBack) {
  // firstPieceEnd includes the closing quote that the writer puts after each piece.
  struct Case {
    std::string text;
    std::string firstPieceEnd;  // what the first written piece ends with
  };
  // Each filler length puts the escape across character 80. With 79 letters only the backslash
  // fits into the first piece; with 78 letters and \x1b the piece ends in \x and the next one
  // starts with 1b. The 300 quotes become 600 escaped characters, so each cut falls after 40 whole
  // pairs.
  const Case cases[] = {
      {std::string(79, 'a') + "\\" + std::string(20, 'b'), "a\\\""},
      {std::string(79, 'a') + "\"" + std::string(20, 'b'), "a\\\""},
      {std::string(78, 'a') + "\x1b" + std::string(20, 'b'), "a\\x\""},
      {std::string(79, 'a') + "\x1b" + std::string(20, 'b'), "a\\\""},
      {std::string(79, 'a') + "\n" + std::string(20, 'b'), "a\\\""},
      {std::string(300, '"'), "\\\"\""},  // many pieces, cut between pairs
  };
  for (const Case& c : cases) {
    IniDoc doc;
    Ini_PutString(doc, "S", "Name", c.text);
    const std::string text = Ini_ToText(doc);
    // The search starts at Line0001, so it finds the end of the first piece's line and not that of
    // the section header.
    const size_t firstLineEnd = text.find("\r\n", text.find("Line0001"));
    ASSERT_NE(firstLineEnd, std::string::npos);
    EXPECT_EQ(text.substr(firstLineEnd - c.firstPieceEnd.size(), c.firstPieceEnd.size()), c.firstPieceEnd);
    IniDoc back(text);
    EXPECT_EQ(GetText(back, "S", "Name"), c.text) << text;
  }
}

TEST(IniWrite, PuttingAnExistingKeyReplacesItInPlace) {
  IniDoc doc;
  Ini_PutInt(doc, "Sensor 1", "A", 1);
  Ini_PutInt(doc, "Sensor 1", "B", 2);
  Ini_PutInt(doc, "Sensor 2", "A", 3);
  // Sensor 2 already exists at this point, yet C must land at the end of Sensor 1: a put goes to
  // the section it names, not to the end of the document.
  Ini_PutInt(doc, "Sensor 1", "C", 4);
  // Names are matched without regard to case, and the spelling first used stays: the line is still
  // "B" under "[Sensor 1]", although the value changes from a number to a text.
  EXPECT_EQ(Ini_PutString(doc, "SENSOR 1", "b", "two"), 0);
  Ini_PutDouble(doc, "sensor 2", "a", 0.5);
  EXPECT_EQ(Ini_ToText(doc), "[Sensor 1]\r\nA = 1\r\nB = \"two\"\r\nC = 4\r\n\r\n[Sensor 2]\r\nA = 0.5\r\n\r\n");
}

TEST(IniWrite, RefusesNamesThatWouldNotReadBackAsThemselves) {
  IniDoc doc;
  // Each key would be read as something else: "a=b" would split at its first equals sign, a line
  // break would end the line, a blank key is dropped, and a leading ; or [ looks like a comment or
  // a header. "Parameter 1 Line0001" would be taken for the first piece of "Parameter 1"; "Note
  // line7" shows that neither letter case nor the number of digits matters.
  for (const char* key : {"a=b", "a\nb", "a\rb", "", "   ", ";comment", " [x", "Parameter 1 Line0001", "Note line7"})
    EXPECT_EQ(Ini_PutInt(doc, "S", key, 1), kIniBadArgument) << key;
  EXPECT_EQ(Ini_PutString(doc, "two\r\nlines", "k", "v"), kIniBadArgument);
  // A refused put must not leave an empty section behind either.
  EXPECT_EQ(Ini_ToText(doc), "");
  // Names that merely look odd are fine.
  EXPECT_EQ(Ini_PutInt(doc, "[odd] ; name", "Line0001", 1), 0);
  // The header is written as [[odd] ; name], so the reader has to take the name up to the last
  // bracket. Line0001 with no name before it is an ordinary key, not a piece.
  IniDoc back(Ini_ToText(doc));
  EXPECT_EQ(GetInt(back, "[odd] ; name", "Line0001"), 1);
}

// ---------------------------------------------------------------------------------------
// Reading

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.filePath(name.c_str()).toStdString(); }
  // Lists what is really in the folder, sorted by name so that it can be compared with a fixed
  // list.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // Hidden entries are included so that a leftover temporary file is noticed even if its name
    // starts with a dot.
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& n : QDir(dir_.path()).entryList(filter, QDir::Name)) names.push_back(n.toStdString());
    return names;
  }
  // Googletest builds a new fixture for each test, so each test gets an empty folder of its own,
  // which is removed with its contents afterwards.
  QTemporaryDir dir_;
};

TEST_F(IniFileTest, EveryLineEndIsAccepted) {
  for (const std::string end : {"\r\n", "\n", "\r", "\n\r"}) {
    const std::string path = Path("ends.cfg");
    // The doubled line end makes a blank line, which must not end the section, and the last line
    // has no line end at all but still has to count.
    WriteBytes(path, "[Sensor 1]" + end + "Sensorname = \"A\"" + end + end + "Sensor Enable = 1" + end + "[Sensor 2]" +
                         end + "Sensor Enable = 2");
    IniDoc doc;
    ASSERT_EQ(Ini_ReadFromFile(doc, path), 0);
    EXPECT_EQ(GetText(doc, "Sensor 1", "Sensorname"), "A");
    EXPECT_EQ(GetInt(doc, "Sensor 1", "Sensor Enable"), 1);
    EXPECT_EQ(GetInt(doc, "Sensor 2", "Sensor Enable"), 2);
    // Whatever line ends came in, the text goes out with \r\n and with one blank line after each
    // section.
    EXPECT_EQ(Ini_ToText(doc),
              "[Sensor 1]\r\nSensorname = \"A\"\r\nSensor Enable = 1\r\n\r\n"
              "[Sensor 2]\r\nSensor Enable = 2\r\n\r\n");
  }
}

TEST(IniRead, HeadersCommentsAndKeyLines) {
  IniDoc doc(
      "; a comment before any section\r\n"
      "orphan = 1\r\n"
      "[First]\r\n"
      "a = 1\r\n"
      "   \t b\t=  2  \r\n"
      " ; indented = 3\r\n"
      "no separator here\r\n"
      " = 4\r\n"
      "   \t  \r\n"
      "[x] y\r\n"
      "c = 3\r\n"
      "  [  Second Section  ]  \t\r\n"
      "d=4=5\r\n"
      "[broken\r\n"
      "e = 5\r\n");
  struct Expect {
    const char* section;
    const char* key;
    std::optional<std::string> text;
  };
  // "orphan" is lost because no section is open yet. "[x] y" has text after its bracket and
  // "[broken" has no closing one, so neither starts a section: c stays in First and e in Second
  // Section. "d=4=5" splits at the first equals sign only.
  const Expect expects[] = {
      {"First", "orphan", std::nullopt},     {"First", "a", "1"},          {"First", "b", "2"},
      {"First", "; indented", std::nullopt}, {"First", "c", "3"},          {"x", "c", std::nullopt},
      {"Second Section", "d", "4=5"},        {"Second Section", "e", "5"}, {"First", "", std::nullopt},
  };
  for (const Expect& e : expects) EXPECT_EQ(GetText(doc, e.section, e.key), e.text) << e.section << "/" << e.key;
  // Comments and lines that could not be read are not kept, so reading and writing a file drops
  // them. Values that came without quotes go out without quotes again.
  EXPECT_EQ(Ini_ToText(doc),
            "[First]\r\na = 1\r\nb = 2\r\nc = 3\r\n\r\n"
            "[Second Section]\r\nd = 4=5\r\ne = 5\r\n\r\n");
}

TEST(IniRead, NamesIgnoreLetterCaseAndTheFirstOccurrenceCounts) {
  IniDoc doc(
      "[Sensor 1]\r\n"
      "Sensorname = \"first\"\r\n"
      "SENSORNAME = \"second\"\r\n"
      "[Sensor 2]\r\n"
      "Port Number = \"20\"\r\n"
      "[SENSOR 1]\r\n"
      "Sensorname = \"third\"\r\n"
      "IP Address = \"10.0.0.1\"\r\n");
  // The getters trim the names they are given and ignore letter case, so all these spellings must
  // reach the same entry, and it must be the first of the three.
  for (const char* section : {"Sensor 1", "SENSOR 1", "sensor 1", "  Sensor 1 "})
    for (const char* key : {"Sensorname", "SENSORNAME", "sensorname", " Sensorname  "})
      EXPECT_EQ(GetText(doc, section, key), "first") << section << "/" << key;
  EXPECT_EQ(GetText(doc, "sensor 2", "PORT NUMBER"), "20");
  EXPECT_EQ(GetText(doc, "Sensor 1", "IP Address"), std::nullopt);  // its section came twice
  EXPECT_EQ(GetText(doc, "Sensor 3", "Sensorname"), std::nullopt);
}

TEST(IniRead, QuotesAndEscapes) {
  struct Case {
    std::string raw;
    std::string text;
  };
  // Outer quotes are removed only as a pair: "abc without its partner keeps the quote it has. An
  // unknown escape loses its backslash, \x without two hex digits leaves the x, and a lone
  // backslash at the end stays. Blanks are trimmed outside the quotes but not inside them.
  const Case cases[] = {
      {R"("abc")", "abc"},     {R"(")", "\""},
      {R"("")", ""},           {R"("abc)", "\"abc"},
      {R"(abc")", "abc\""},    {R"(  "  padded  "  )", "  padded  "},
      {R"("a"b")", "a\"b"},    {"unquoted  words", "unquoted  words"},
      {R"(a\qb)", "aqb"},      {R"(\x4A\x4a\x1B)", "JJ\x1b"},
      {R"(\x4)", "x4"},        {R"(\xZZ)", "xZZ"},
      {R"(end\)", "end\\"},    {R"(\\\")", "\\\""},
      {R"(\n\r\t)", "\n\r\t"}, {R"("\x00z")", std::string("\0z", 2)},
  };
  for (const Case& c : cases) {
    IniDoc doc("[S]\r\nk = " + c.raw + "\r\n");
    EXPECT_EQ(GetText(doc, "S", "k"), c.text) << c.raw;
  }
}

TEST(IniRead, LinesAreCutAfter255Characters) {
  const std::string longValue(300, 'v');
  // The cut comes before the line is interpreted. The 300 x's push the equals sign out of reach,
  // and the long header loses its closing bracket, so neither line has any effect and S stays the
  // open section.
  IniDoc doc(
      "[S]\r\n"
      "k = " +
      longValue + "\r\n" + std::string(300, 'x') +
      " = lost: no separator in the first 255\r\n"
      "[" +
      std::string(300, 'n') +
      "]\r\n"
      "after = still in S\r\n");
  // "k = " takes 4 of the 255 characters, which leaves 251 for the value.
  EXPECT_EQ(GetText(doc, "S", "k"), std::string(251, 'v'));
  EXPECT_EQ(GetText(doc, "S", "after"), "still in S");
  // The value is written in pieces again: 251 is three times 80 plus 11. They carry no quotes
  // because the value was read without them.
  EXPECT_EQ(Ini_ToText(doc), "[S]\r\nk Line0001 = " + std::string(80, 'v') + "\r\nk Line0002 = " +
                                 std::string(80, 'v') + "\r\nk Line0003 = " + std::string(80, 'v') +
                                 "\r\nk Line0004 = " + std::string(11, 'v') + "\r\nafter = still in S\r\n\r\n");
}

TEST(IniRead, PiecesOfLongValuesAreJoined) {
  struct Check {
    const char* section;
    const char* key;
    std::optional<std::string> text;
  };
  struct Case {
    const char* lines;
    std::vector<Check> checks;
  };
  const Case cases[] = {
      {"P Line0001 = \"ab\"\nP Line0002 = \"cd\"\n", {{"S", "P", "abcd"}}},
      {"P Line1 = a\nP Line0009 = b\nP Line0003 = c\n", {{"S", "P", "abc"}}},
      {"p line0001 = a\nP LINE0002 = b\n", {{"S", "P", "ab"}}},
      {"P Line0001 = a\n; note\n\n   \nP Line0002 = b\n", {{"S", "P", "ab"}}},
      {"P Line0001 = a\nQ = q\nP Line0002 = b\n", {{"S", "P", "a"}, {"S", "Q", "q"}, {"S", "P Line0002", "b"}}},
      {"P Line0001 = a\nR Line0002 = b\n", {{"S", "P", "a"}, {"S", "R Line0002", "b"}}},
      {"P Line0002 = b\n", {{"S", "P", std::nullopt}, {"S", "P Line0002", "b"}}},
      {"P Line0001 = a\nP Line0001 = b\nP Line0002 = c\n", {{"S", "P", "a"}}},
      {"P = x\nP Line0001 = a\nP Line0002 = b\n", {{"S", "P", "x"}}},
      {"P Line0001 = a\n[T]\nP Line0002 = b\n", {{"S", "P", "a"}, {"T", "P Line0002", "b"}, {"T", "P", std::nullopt}}},
      {"P Line0001 = \"a\\\"\nP Line0002 = \"\"b\"\n", {{"S", "P", "a\"b"}}},
      {"Number Line0001 = 1\nNumber Line0002 = 2\n", {{"S", "Number", "12"}}},
  };
  for (const Case& c : cases) {
    IniDoc doc(std::string("[S]\n") + c.lines);
    for (const Check& check : c.checks)
      EXPECT_EQ(GetText(doc, check.section, check.key), check.text) << c.lines << check.key;
  }
  // The number getters see the joined text too: pieces 1 and 2 read as 12, not as the first piece
  // alone.
  IniDoc numbers("[S]\nN Line0001 = 1\nN Line0002 = 2\n");
  EXPECT_EQ(GetInt(numbers, "S", "N"), 12);
}

// ---------------------------------------------------------------------------------------
// Getters

TEST(IniGet, Integers) {
  struct Case {
    const char* raw;
    std::optional<int> asInt;
    std::optional<unsigned> asUInt;
  };
  // The whole text must be a number that fits the type: 2147483648 is one too many for the int
  // getter but fine for the unsigned one. A negative number counts as missing for the unsigned
  // getter instead of wrapping around, with -0 as the exception. Leading zeros do not mean octal,
  // and quotes around a number do no harm.
  const Case cases[] = {
      {"12", 12, 12u},
      {"-7", -7, std::nullopt},
      {"+3", 3, 3u},
      {"007", 7, 7u},
      {"-0", 0, 0u},
      {"\"42\"", 42, 42u},
      {"2147483647", INT_MAX, 2147483647u},
      {"-2147483648", INT_MIN, std::nullopt},
      {"2147483648", std::nullopt, 2147483648u},
      {"4294967295", std::nullopt, 4294967295u},
      {"4294967296", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"\"\"", std::nullopt, std::nullopt},
      {"\"  \"", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"- 5", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"\"1 2\"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    IniDoc doc(std::string("[S]\r\nk = ") + c.raw + "\r\n");
    EXPECT_EQ(GetInt(doc, "S", "k"), c.asInt) << c.raw;
    EXPECT_EQ(GetUInt(doc, "S", "k"), c.asUInt) << c.raw;
  }
}

TEST(IniGet, Reals) {
  struct Case {
    const char* raw;
    std::optional<double> value;
  };
  // Infinity is accepted in any letter case, matching the "inf" that the writer produces, but nan
  // is not. A digit may be missing on one side of the point, as in ".5" and "5.", while text after
  // the number refuses the whole value.
  const Case cases[] = {
      {"85.5", 85.5},
      {"2", 2.0},
      {"1e-05", 1e-05},
      {"1E+16", 1e16},
      {"-0.25", -0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"+1.5", 1.5},
      {"Inf", HUGE_VAL},
      {"+inf", HUGE_VAL},
      {"-INF", -HUGE_VAL},
      {"iNf", HUGE_VAL},
      {"nan", std::nullopt},
      {"", std::nullopt},
      {"1,5", std::nullopt},
      {"abc", std::nullopt},
      {"1.5x", std::nullopt},
      {"\"\"", std::nullopt},
      {"--1", std::nullopt},
      {"\"85.5\"", 85.5},
  };
  for (const Case& c : cases) {
    IniDoc doc(std::string("[S]\r\nk = ") + c.raw + "\r\n");
    EXPECT_EQ(GetReal(doc, "S", "k"), c.value) << c.raw;
  }
}

TEST(IniGet, TextIsMissingOnlyWhenTheKeyIs) {
  IniDoc doc("[S]\r\nempty =\r\nquoted = \"\"\r\nname = \"abcdef\"\r\ntab = \"a\\tb\"\r\n");
  EXPECT_EQ(GetText(doc, "S", "empty"), "");
  EXPECT_EQ(GetText(doc, "S", "quoted"), "");
  EXPECT_EQ(GetText(doc, "S", "absent"), std::nullopt);
  EXPECT_EQ(GetText(doc, "Elsewhere", "name"), std::nullopt);
  // A key whose text is not a number is reported like a missing key, not as an error.
  EXPECT_EQ(GetInt(doc, "S", "name"), std::nullopt);
  EXPECT_EQ(GetReal(doc, "S", "absent"), std::nullopt);
  // Cut to bufferSize - 1 characters of the unescaped text.
  EXPECT_EQ(GetText(doc, "S", "name", 4), "abc");
  EXPECT_EQ(GetText(doc, "S", "name", 7), "abcdef");
  // A size of 1 leaves room for no characters, yet the key still counts as found.
  EXPECT_EQ(GetText(doc, "S", "name", 1), "");
  // The stored text is a, backslash, t, b. Unescaping comes first, so two characters are "a" and a
  // tab; cutting first would leave "a" and a backslash.
  EXPECT_EQ(GetText(doc, "S", "tab", 3), "a\t");
}

TEST(IniGet, BadArgumentsAreErrors) {
  // The key exists and holds a valid number, so the errors below can only come from the bad
  // argument.
  IniDoc doc("[S]\r\nk = 1\r\n");
  std::string text;
  int i = 0;
  unsigned u = 0;
  double d = 0;
  EXPECT_EQ(Ini_GetStringIntoBuffer(doc, "S", "k", &text, 0), kIniBadArgument);
  EXPECT_EQ(Ini_GetStringIntoBuffer(doc, "S", "k", nullptr, 10), kIniBadArgument);
  EXPECT_EQ(Ini_GetInt(doc, "S", "k", nullptr), kIniBadArgument);
  EXPECT_EQ(Ini_GetInt(nullptr, "S", "k", &i), kIniBadArgument);
  EXPECT_EQ(Ini_GetUInt(nullptr, "S", "k", &u), kIniBadArgument);
  EXPECT_EQ(Ini_GetDouble(nullptr, "S", "k", &d), kIniBadArgument);
  EXPECT_EQ(Ini_PutInt(nullptr, "S", "k", 1), kIniBadArgument);
  EXPECT_EQ(Ini_ReadFromText(nullptr, "[S]"), kIniBadArgument);
  EXPECT_EQ(Ini_ReadFromFile(nullptr, "/nonexistent"), kIniBadArgument);
  EXPECT_EQ(Ini_WriteToFile(nullptr, "/tmp/never-written.cfg"), kIniBadArgument);
  EXPECT_EQ(Ini_ToText(nullptr), "");
  // There is no result to compare; the check is that the call returns without a crash.
  Ini_Dispose(nullptr);
}

// ---------------------------------------------------------------------------------------
// Files

TEST_F(IniFileTest, WritingReplacesTheTargetAndKeepsItsPermissions) {
  const std::string path = Path("StartupFile.cfg");
  WriteBytes(path, "old contents");
  // 0640 differs from the 0644 that a new file gets under the usual umask of 022, so it shows
  // whether the mode was carried over from the old file.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  IniDoc doc;
  Ini_PutString(doc, "Output File Configuration", "File Extension", "dat");
  ASSERT_EQ(Ini_WriteToFile(doc, path), 0);
  EXPECT_EQ(FileBytes(path), Ini_ToText(doc));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds next to the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"StartupFile.cfg"});  // no temporary left

  IniDoc back;
  ASSERT_EQ(Ini_ReadFromFile(back, path), 0);
  EXPECT_EQ(GetText(back, "output file configuration", "file extension"), "dat");
}

TEST_F(IniFileTest, FailedWritesChangeNothing) {
  IniDoc doc;
  Ini_PutInt(doc, "S", "k", 1);
  WriteBytes(Path("plain.txt"), "a plain file");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
  // The folder is named with and without a trailing slash because the two forms split differently
  // into folder and file name.
  const std::string targets[] = {
      Path("missing/config.cfg"),    // no such folder
      Path("plain.txt/config.cfg"),  // the "folder" is a file
      Path("folder"),                // the target is a folder
      Path("folder/"),
      "",
  };
  for (const std::string& target : targets) EXPECT_EQ(Ini_WriteToFile(doc, target), kIniCannotWrite) << target;
  // The inner parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma in the braces.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain.txt"}));
  // A temporary file could also have been left inside the folder that was given as the target.
  EXPECT_TRUE(QDir(dir_.filePath("folder")).isEmpty());
  EXPECT_EQ(FileBytes(Path("plain.txt")), "a plain file");

  if (geteuid() != 0) {  // permissions stop only other users than root
    const std::string locked = Path("folder/locked.cfg");
    WriteBytes(locked, "old");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    // On POSIX systems, renaming a file over another needs write permission for the folder, not
    // for the file replaced. The read-only mode of the target therefore has to be respected
    // explicitly.
    EXPECT_EQ(Ini_WriteToFile(doc, locked), kIniCannotWrite);
    EXPECT_EQ(FileBytes(locked), "old");
  }
}

// A write that fails half-way (here: the file size limit, as a full disk would) leaves the
// old file whole and removes the temporary file.
TEST_F(IniFileTest, WriteFailingHalfWayKeepsTheOldFile) {
  const std::string path = Path("config.cfg");
  WriteBytes(path, "old contents");
  IniDoc doc;
  // The 50 lines come to about 3600 bytes, well above the limit of 512 set below, so the write
  // cannot finish.
  for (int i = 0; i < 50; ++i) Ini_PutString(doc, "S", "key " + std::to_string(i), Digits(60));

  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails with
  // an error that the writer can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered; raising it again up to the untouched hard limit needs no
  // privileges.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here. The limit applies to every file the process writes, so it is
  // lifted before any check can report something.
  const int result = Ini_WriteToFile(doc, path);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, kIniCannotWrite);
  EXPECT_EQ(FileBytes(path), "old contents");
  EXPECT_EQ(Entries(), std::vector<std::string>{"config.cfg"});
}

TEST_F(IniFileTest, ReadingRefusesWhatIsNotARegularFileOfModestSize) {
  IniDoc doc;
  Ini_PutInt(doc, "Kept", "k", 1);
  const std::string before = Ini_ToText(doc);

  const std::string fifo = Path("fifo.cfg");
  // Opening a FIFO for reading normally waits until a writer appears, so a reader that simply
  // opened the path would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Ini_ReadFromFile(doc, fifo), kIniCannotOpen);  // at once: nobody writes to it
  EXPECT_EQ(Ini_ReadFromFile(doc, dir_.path().toStdString()), kIniCannotOpen);
  EXPECT_EQ(Ini_ReadFromFile(doc, "/dev/null"), kIniCannotOpen);
  EXPECT_EQ(Ini_ReadFromFile(doc, Path("missing.cfg")), kIniCannotOpen);
  EXPECT_EQ(Ini_ReadFromFile(doc, ""), kIniCannotOpen);

  // Exactly at the cap is read; one byte more is refused as a whole.
  std::string text = "[Big]\r\nk = 2\r\n";
  // The filler is one long line of semicolons, a comment to the reader, so it brings the file to
  // exactly kIniMaxFileSize without touching k.
  text += std::string(size_t(kIniMaxFileSize) - text.size(), ';');
  WriteBytes(Path("cap.cfg"), text);
  WriteBytes(Path("over.cfg"), text + "\n[Other]\nk = 3\n");
  EXPECT_EQ(Ini_ReadFromFile(doc, Path("over.cfg")), kIniTooLarge);
  // The beginning of the large file is valid, so this shows that a refused read does not take over
  // even a part of it.
  EXPECT_EQ(Ini_ToText(doc), before);
  ASSERT_EQ(Ini_ReadFromFile(doc, Path("cap.cfg")), 0);
  EXPECT_EQ(GetInt(doc, "Big", "k"), 2);
  // A successful read adds to what the document already holds; the section put in at the start is
  // still there.
  EXPECT_EQ(GetInt(doc, "Kept", "k"), 1);
}

}  // namespace
