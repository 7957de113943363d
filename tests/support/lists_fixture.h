// The state the list writers work on, over a temporary directory whose TXT
// folder is the bulletin directory; for tests of one list's bulletins and of
// the run's loop over the lists.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/local_time.h"
#include "rank/list_kind.h"
#include "support/test_support.h"

namespace kelno::test {

class ListsFixture : public ::testing::Test {
 protected:
  ListsFixture() {
    dir_.makeDir("TXT");
    paths_.bulletinDir.assign("TXT\\");
  }

  // A bulletin's bytes, or "<missing>".
  std::string bulletin(const std::string& name) const { return dir_.read("TXT/" + name).value_or("<missing>"); }

  TempDir dir_;
  FakePlatform platform_{dir_.path()};
  Console console_{platform_};
  Settings settings_;
  BbsPaths paths_;
  TimeZoneRule zone_ = parseTimeZone(std::string("GMT0"));
  ListTables tables_{};
};

}  // namespace kelno::test
