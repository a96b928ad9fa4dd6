// The package's description, package.txt at the package's root: the
// problem's name, title and uuid, its limits, the range of n, the groups with
// their tests, points and bounds on n, the samples, the solutions with the
// scores they must get, and the credits. The judge, the statement and the
// exports read it here, each once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace twinroot {

struct PackageGroup {
    int firstTest;
    int lastTest;
    int points;  // all or nothing
    int maxN;    // n <= maxN in every test of the group
};

struct PackageSolution {
    std::string name;
    std::filesystem::path source;          // from the package's root
    int score;                             // the score it must get
    std::vector<std::string> definitions;  // NAME=VALUE, as its build adds them
};

struct Package {
    std::string name, title, uuid;
    int timeLimitMs = 0;
    int memoryLimitMib = 0;
    int minN = 0, maxN = 0;
    std::vector<PackageGroup> groups;  // in test order from test 1, without gaps
    int firstSample = 0, lastSample = 0;  // the first group's tests
    std::vector<PackageSolution> solutions;
    std::string author, license;
    std::string source, sourceUrl;  // empty when there is none
    std::string rightsOwner;        // empty when there is none (only "unknown" and "public domain" allow that)

    int testCount() const { return groups.back().lastTest; }
    int fullScore() const;
    // The group that test `test` belongs to, from 0.
    std::size_t groupOf(int test) const;
};

// The description in `text`; throws std::runtime_error "line N: why" for
// the first line that is not a fact of the format, or "why" for a fact that
// is missing or does not fit the others.
Package parsePackage(const std::string& text);

// The same from a file; the messages start with the file's name.
Package readPackage(const std::filesystem::path& file);

}  // namespace twinroot
