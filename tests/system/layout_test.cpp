// Layouts from hostile input: each refusal names the field, the limits hold at their bounds,
// and a refused layout leaves the loaded system as it was.
#include "sim_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// A layout of n displays in a row, each with the given number of modes.
std::string Row(size_t displays, size_t modes) {
  // Ids run up from 100 and origins step by 640, the width of the modes, so the displays stand
  // edge to edge without overlapping. Row(2, 1) gives ids 100 and 101 at x 0 and 640.
  std::string json = "{\"displays\": [";
  for (size_t i = 0; i < displays; ++i) {
    json += i ? ", " : "";
    json += "{\"id\": " + std::to_string(100 + i) + ", \"origin\": [" + std::to_string(640 * i) + ", 0], \"modes\": [";
    // The height grows with the index, so no two modes of a display are the same: 256 modes run
    // from 480 to 735.
    for (size_t m = 0; m < modes; ++m)
      json += std::string(m ? ", " : "") + "{\"width\": 640, \"height\": " + std::to_string(480 + m) + "}";
    json += "]}";
  }
  return json + "]}";
}

// One display with the given extra fields (and its one mode's extra fields).
std::string One(const std::string &fields, const std::string &modeFields = "") {
  // The arguments are raw JSON members without a comma at either end. The comma is added here, and
  // left out for an empty argument, so One("") is still a valid layout.
  return "{\"displays\": [{\"id\": 5, " + fields + (fields.empty() ? "" : ", ") +
         "\"modes\": [{\"width\": 640, \"height\": 480" + (modeFields.empty() ? "" : ", ") + modeFields + "}]}]}";
}

std::string TempFile(const std::string &contents) {
  // mkstemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/qzx-layout-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // caller sees the path. Writing a std::string puts out its full size, so NUL bytes inside it
  // reach the file. The caller removes the file.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

}  // namespace

TEST_F(SimTest, HostileLayoutsAreRefusedNamingTheField) {
  // Display 5 is in the layout but unplugged, and 6 mirrors it. The messages call an unnamed
  // display by its place counted from 1, so id 6 is "Display 2".
  const std::string two =
      "{\"displays\": [{\"id\": 5, \"plugged\": false, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 6, \"mirrorOf\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]},"
      " {\"id\": 7, \"modes\": [{\"width\": 1, \"height\": 1}]}]}";
  // The first unit is 2^32 - 20480, and 20480 is 0x5000, hence the sum of 0 in 32 bits. The last
  // row puts 4194304 spaces on top of its own text, so it is over the size limit by the length of
  // that text.
  const struct {
    std::string json;
    const char *message;
  } cases[] = {
      {One("\"unit\": 4294946816"), "unit of Display 1 must lie between 0 and 65535"},  // port 0x5000 + unit wraps to 0
      {One("\"unit\": 65536"), "unit of Display 1 must lie between 0 and 65535"},
      {two, "mirrorOf of Display 2 names a display that is not plugged"},
      {One("", "\"refresh\": 1e20"), "refresh must lie between 0 and 1000"},
      {One("", "\"refresh\": -1"), "refresh must lie between 0 and 1000"},
      {One("", "\"refresh\": \"60\""), "refresh is not a number"},
      {One("\"stereo\": true"), "stereo of Display 1 needs stereoCapable"},
      {One("\"stereo\": 1, \"stereoCapable\": true"), "stereo is not true or false"},
      {One("\"name\": 7"), "name is not a string"},
      {One("\"sizeMM\": [\"a\", 1]"), "sizeMM needs two numbers"},
      {One("\"sizeMM\": [1e300, 1]"), "sizeMM must lie between 0 and 2550"},  // beyond a float, too
      {One("", "\"usable\": \"yes\""), "usable is not true or false"},
      {"{\"displays\": [{\"id\": 5, \"modes\": [7]}]}", "a mode of display Display 1 is not an object"},
      {One("\"gammaFormula\": [0, 1, 1]"), "gammaFormula of Display 1 needs nine numbers"},
      {One("\"gammaFormula\": [0, 1, 0, 0, 1, 1, 0, 1, 1]"), "gammaFormula of Display 1 is out of range"},
      {One("\"gammaFormula\": [0, 1, 1e300, 0, 1, 1, 0, 1, 1]"), "gammaFormula of Display 1 is out of range"},
      {One("\"gammaTableSize\": 2, \"gammaTable\": [[0, 1], [0, 1]]"), "gammaTable of Display 1 needs three arrays"},
      {One("\"gammaTableSize\": 2, \"gammaTable\": [[0, 1], [0, 1], [1]]"),
       "gammaTable of Display 1 needs gammaTableSize samples a channel"},
      {One("\"gammaTableSize\": 2, \"gammaTable\": [[0, 1], [0, 1], [0, 2]]"),
       "gammaTable of Display 1 holds a sample outside 0 to 1"},
      // A field outside the format is named with the nearest one it has; a required one missing is named.
      {One("\"orign\": [10, 0]"), "display Display 1 has an unknown field \"orign\"; did you mean \"origin\"?"},
      {One("", "\"Height\": 480"),
       "mode 1 of display Display 1 has an unknown field \"Height\"; did you mean \"height\"?"},
      {One("", "\"refresh_rate\": 60"), "mode 1 of display Display 1 has an unknown field \"refresh_rate\""},
      {"{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}]}], \"display\": 1}",
       "the layout has an unknown field \"display\"; did you mean \"displays\"?"},
      {"{\"displays\": [{\"name\": \"A\", \"modes\": [{\"width\": 1, \"height\": 1}]}]}", "display A has no \"id\""},
      {"{\"displays\": [{\"id\": 5}]}", "display Display 1 has no \"modes\""},
      {"{\"displays\": [{\"id\": 5, \"modes\": [{\"width\": 1, \"height\": 1}, {\"height\": 1}]}]}",
       "mode 2 of display Display 1 has no \"width\""},
      {Row(65, 1), "displays number more than 64"},
      {Row(1, 257), "modes of display Display 1 number more than 256"},
      {"{\"displays\": [] " + std::string(4194304, ' ') + "}", "the layout is larger than 4194304 bytes"},
  };
  for (const auto &c : cases) {
    // The trace is cut to 120 characters because one of the rows is over four million long.
    SCOPED_TRACE(c.json.substr(0, 120));
    EXPECT_EQ(-1, SimLoadLayoutJSON(c.json.c_str()));
    // The whole message is compared, so the "refresh_rate" row also checks that no suggestion
    // follows when no field is near enough.
    EXPECT_STREQ(c.message, SimLastError());
    // Nothing is reloaded between rows, so a row that changed the system would fail here and could
    // fail the rows after it too.
    EXPECT_EQ(kLCD, CGMainDisplayID()) << "the system stays as it was";
  }
}

TEST_F(SimTest, LayoutLimitsHoldAtTheirBounds) {
  ASSERT_EQ(0, SimLoadLayoutJSON(Row(64, 1).c_str())) << SimLastError();
  uint32_t count = 0;
  CGGetOnlineDisplayList(0, nullptr, &count);
  EXPECT_EQ(64u, count);
  // The second display of the row, at x 640. Taking it out leaves a gap with 62 displays to the
  // right of it.
  ASSERT_EQ(0, SimUnplug(101)) << "placement of the others stays quick";
  ASSERT_EQ(0, SimLoadLayoutJSON(Row(1, 256).c_str())) << SimLastError();
  EXPECT_EQ(256, CFArrayGetCount(CGDisplayAvailableModes(100)));
  // The highest accepted unit and refresh rate in one layout, next to the 65536 that is refused
  // above. Stereo is accepted here because stereoCapable comes with it.
  ASSERT_EQ(0, SimLoadLayoutJSON(
                   One("\"unit\": 65535, \"stereo\": true, \"stereoCapable\": true", "\"refresh\": 1000").c_str()))
      << SimLastError();
  // The sum is 86015, which no longer fits in 16 bits.
  EXPECT_EQ(0x5000u + 65535u, CGDisplayIOServicePort(5));
  EXPECT_TRUE(CGDisplayIsStereo(5));
  // Even at 1000 Hz the beam position has to stay within the 480 lines of the mode.
  EXPECT_LT(CGDisplayBeamPosition(5), 480u);
}

// A file is read whole only up to the limit, and a NUL byte in it is an error, not its end.
TEST_F(SimTest, LayoutFilesWithANulOrNoEndAreRefused) {
  const std::string good = One("");
  std::string nul = good;
  // Three characters from the end is the brace that closes the display, so the NUL lands between
  // two tokens, where a blank would be allowed. The length of 2 is given because a plain literal
  // would end at its NUL.
  nul.insert(good.size() - 3, std::string("\0 ", 2));
  // In the second row a complete layout stands before the NUL, so a reader that took the NUL as
  // the end would accept it. /dev/zero has no end, so the limit must stop the reading itself. The
  // remove flag is set just for the files made here.
  const struct {
    std::string path;
    const char *message;
    bool remove;
  } cases[] = {
      {TempFile(nul), "the layout holds a NUL byte at offset ", true},
      {TempFile(good + std::string(1, '\0') + "{\"displays\": []}"), "the layout holds a NUL byte at offset ", true},
      {"/dev/zero", "the layout is larger than 4194304 bytes", false},
      {"/tmp", "cannot read layout file /tmp", false},
      {"", "cannot read layout file ", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(-1, SimLoadLayoutFile(c.path.c_str()));
    // A position of 0 means the error starts with the message; the offset that follows it is not
    // compared.
    EXPECT_EQ(0, std::string(SimLastError()).find(c.message)) << SimLastError();
    if (c.remove) std::remove(c.path.c_str());
  }
  // The same text without the NUL loads, so the refusals above are due to the NUL and not to the
  // layout.
  std::string path = TempFile(good);
  EXPECT_EQ(0, SimLoadLayoutFile(path.c_str())) << SimLastError();
  EXPECT_EQ(5u, CGMainDisplayID());
  std::remove(path.c_str());
}
