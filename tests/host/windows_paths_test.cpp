// The three forms of a Windows path and the text conversions between DOS,
// the program and the host.
#include "host/windows_paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace kelno {
namespace {

TEST(WindowsPaths, AnyFormBecomesTheResolversForm) {
  struct Case {
    const char* given;
    const char* resolver;
  } cases[] = {
      {"C:\\BBS\\USERS.BBS", "C:/BBS/USERS.BBS"},
      {"C:/BBS/TXT/", "C:/BBS/TXT"},  // no final slash
      {"C:\\", "C:"},                 // a drive's root without its slash
      {"c:", "c:"},
      {"\\\\?\\C:\\BBS\\X", "C:/BBS/X"},  // a final path, as Windows gives it
      {"\\\\.\\C:\\BBS", "C:/BBS"},
      {"\\\\?\\UNC\\server\\share\\BBS", "//server/share/BBS"},
      {"\\\\server\\share\\", "//server/share"},
      {"BBS\\TXT", "BBS/TXT"},  // a relative one stays relative
      {"//", "//"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.resolver, resolverForm(c.given)) << c.given;
  }
}

TEST(WindowsPaths, TheResolversFormIsShownAndCalledInItsOwnForms) {
  struct Case {
    const char* resolver;
    const char* shown;
    const wchar_t* wide;
  } cases[] = {
      {"C:/BBS/USERS.BBS", "C:\\BBS\\USERS.BBS", L"\\\\?\\C:\\BBS\\USERS.BBS"},
      {"C:", "C:\\", L"\\\\?\\C:\\"},
      {"C:/BBS/", "C:\\BBS\\", L"\\\\?\\C:\\BBS"},             // the call's has no final backslash
      {"C:/BBS/CON", "C:\\BBS\\CON", L"\\\\?\\C:\\BBS\\CON"},  // a file there, not the device
      {"//server/share/BBS", "\\\\server\\share\\BBS", L"\\\\?\\UNC\\server\\share\\BBS"},
      {"BBS/TXT", "BBS\\TXT", L"BBS\\TXT"},  // relative: no \\?\, which takes none
      {"C:/B\xC3\xBCro", "C:\\B\xC3\xBCro", L"\\\\?\\C:\\B\u00FCro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolver);
    EXPECT_EQ(c.shown, shownForm(c.resolver));
    EXPECT_EQ(std::wstring(c.wide), wideForm(c.resolver));
    // What the host gives back in the wide form is the same path again.
    EXPECT_EQ(resolverForm(c.resolver), resolverForm(utf8Of(wideForm(c.resolver))));
  }
}

TEST(WindowsPaths, FullPathsTakeTheStepsOutAndStartAtTheProcesssDirectory) {
  EXPECT_EQ("C:/A/C", fullPathOf("C:\\A\\.\\B\\..\\C"));
  EXPECT_EQ("C:/A", fullPathOf("C:/A/B/.."));
  const std::string here = processDirectory();
  EXPECT_TRUE(isDriveRooted(here) || isAbsoluteHost(here)) << here;
  EXPECT_EQ(here + "/Y", fullPathOf("X\\..\\Y"));
}

TEST(WindowsPaths, DrivesAndSharesAreAbsolute) {
  struct Case {
    const char* path;
    bool driveRooted;
    bool absolute;
  } cases[] = {
      {"C:", true, true},          {"c:\\BBS", true, true}, {"Z:/x", true, true},
      {"C:BBS", false, false},     {"1:\\x", false, false}, {"//server/share", false, true},
      {"\\\\server", false, true}, {"\\BBS", false, false}, {"BBS", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.driveRooted, isDriveRooted(c.path)) << c.path;
    EXPECT_EQ(c.absolute, isAbsoluteHost(c.path)) << c.path;
  }
}

TEST(WindowsPaths, Cp437BecomesItsCharactersInUtf8AndUtf16) {
  // ASCII and its control bytes as they are; 0x81 is u-umlaut, 0xB0 a light
  // shade, 0xFF a no-break space.
  const std::string bytes("A\x01\x81\xB0\xFF", 5);
  EXPECT_EQ("A\x01\xC3\xBC\xE2\x96\x91\xC2\xA0", utf8OfCp437(bytes));
  EXPECT_EQ((std::wstring{L'A', L'\x01', L'\u00FC', L'\u2591', L'\u00A0'}), utf16OfCp437(bytes));
  EXPECT_EQ(utf16OfCp437(bytes), utf16Of(utf8OfCp437(bytes)));
}

TEST(WindowsPaths, Utf8AndUtf16RoundTrip) {
  for (const char* text : {"", "USERS.BBS", "B\xC3\xBCro", "\xE2\x96\x91", "\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(text, utf8Of(utf16Of(text))) << text;
  }
  EXPECT_EQ(2u, utf16Of("\xF0\x9F\x98\x80").size());  // a pair of surrogates
}

TEST(WindowsPaths, Win32ReasonsEndWithoutPeriodOrLineEnd) {
  for (const unsigned long error : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string reason = win32Reason(error);
    ASSERT_FALSE(reason.empty()) << error;
    EXPECT_EQ(std::string::npos, reason.find_first_of("\r\n")) << reason;
    EXPECT_NE('.', reason.back()) << reason;
    EXPECT_NE(' ', reason.back()) << reason;
  }
  // A code the system has no text for is named by its number.
  EXPECT_EQ("Windows error 3735928559", win32Reason(0xDEADBEEFul));
}

}  // namespace
}  // namespace kelno
