// The fixture every text bridge test uses: live host objects, host strings, host string data
// and CF objects must be back to their start when a case ends, and every scratch buffer the
// case allocated must be freed. Also small helpers between CFStrings and UTF-16 text.
#ifndef TEXT_TEST_H
#define TEXT_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "simulator.h"
#include "text_env.h"

class TextTest : public testing::Test {
  protected:
    void SetUp() override
    {
        startObjects_ = TheHost().LiveObjects();
        startStrings_ = TheHost().LiveStrings();
        startStringData_ = TheHost().LiveStringData();
        startCF_ = SimLiveCFObjects();
        ResetEntryCalls();
        ResetScratch();
    }
    void TearDown() override
    {
        EXPECT_EQ(TheHost().LiveObjects(), startObjects_) << "host objects left alive";
        EXPECT_EQ(TheHost().LiveStrings(), startStrings_) << "host strings left alive";
        EXPECT_EQ(TheHost().LiveStringData(), startStringData_) << "string data not given back";
        EXPECT_EQ(SimLiveCFObjects(), startCF_) << "CF objects left alive";
        EXPECT_EQ(Scratch().freed, Scratch().allocated) << "scratch memory not freed";
    }
    qzxhost::Host &host() { return TheHost(); }
    // The host's routes for this run.
    static bool HostCopiesCFStringFirst() { return TheRun().version >= 2012.0; }
    static bool HostCopiesStringData() { return TheRun().version >= 2013.0; }

  private:
    long startObjects_ = 0, startStrings_ = 0, startStringData_ = 0, startCF_ = 0;
};

// A new CFString of UTF-16 units (the caller releases it).
inline CFStringRef NewCFString(const std::u16string &units)
{
    return CFStringCreateWithCharacters(kCFAllocatorDefault,
                                        reinterpret_cast<const UniChar *>(units.data()),
                                        CFIndex(units.size()));
}

// The UTF-16 units of `cf`.
inline std::u16string UnitsOf(CFStringRef cf)
{
    std::u16string units(size_t(CFStringGetLength(cf)), u'\0');
    CFStringGetCharacters(cf, CFRangeMake(0, CFIndex(units.size())),
                          reinterpret_cast<UniChar *>(&units[0]));
    return units;
}

// `count` copies of `piece`.
template <typename S>
S Repeat(const S &piece, size_t count)
{
    S out;
    for (size_t i = 0; i < count; i++)
        out += piece;
    return out;
}

#endif
