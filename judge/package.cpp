/*
 * Turns the line-by-line description of a problem package into a Package and throws at the first
 * rule it breaks, so a caller never gets a half-checked one. Parsing runs in two passes: the lines
 * are first sorted into facts by key, then the keys are read in a fixed order, with later checks
 * leaning on values already stored. Reading from a file wraps the same parser and puts the file's
 * name before its errors. The score and group lookups work on the groups the parser stored.
 */
#include "judge/package.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace twinroot {

namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }
[[noreturn]] void fail(int line, const std::string& why) { fail("line " + std::to_string(line) + ": " + why); }

// Plain ASCII comparisons do not depend on the locale and, unlike std::isdigit, are defined for
// negative char values too.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isWordChar(char c) { return isDigit(c) || isLower(c) || (c >= 'A' && c <= 'Z') || c == '_'; }

// Empty text fails, although std::all_of alone would accept it; number() and the name checks rely
// on this to refuse empty words.
template <class Predicate>
bool all(const std::string& text, Predicate predicate) {
    return !text.empty() && std::all_of(text.begin(), text.end(), predicate);
}

// One fact: its line's number, the key, the words after it, and all of the
// line after the key as text.
struct Fact {
    int line;
    std::string key;
    std::vector<std::string> words;
    // Blanks at both ends are trimmed, but spacing between the words stays as written.
    std::string text;
};

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// A plain decimal number below a billion: no sign, no leading zero.
int number(const Fact& fact, const std::string& word, const std::string& what) {
    // The digit test comes first, so word[0] exists. Nine digits give at most 999999999, which
    // fits a 32-bit int, so std::stoi cannot overflow. "0" passes, "07" does not.
    if (!all(word, isDigit) || word.size() > 9 || (word.size() > 1 && word[0] == '0'))
        fail(fact.line, what + " must be a plain decimal number, not \"" + word + "\"");
    return std::stoi(word);
}

// "5" or "6-14": the first and the last test.
std::pair<int, int> tests(const Fact& fact, const std::string& word) {
    // For "6-14" the dash is at 1, giving "6" and "14". Without a dash, substr takes the whole
    // word and last equals first. "6-", "-5" and "1-2-3" leave a piece that is empty or holds a
    // dash, which number() refuses.
    const std::size_t dash = word.find('-');
    const int first = number(fact, word.substr(0, dash), "a test");
    const int last = dash == std::string::npos ? first : number(fact, word.substr(dash + 1), "a test");
    if (first < 1 || last < first) fail(fact.line, "\"" + word + "\" is not a range of tests from 1 up");
    return {first, last};
}

// Counts the words after the key; both bounds are inclusive.
void expectWords(const Fact& fact, std::size_t least, std::size_t most, const std::string& form) {
    if (fact.words.size() < least || fact.words.size() > most) fail(fact.line, fact.key + " takes " + form);
}

bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The dashes split the 36 characters into 8-4-4-4-12.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !(isDigit(text[i]) || (text[i] >= 'a' && text[i] <= 'f'))) return false;
    }
    return true;
}

// Splits at the first '=', so "A=b=c" passes with the value "b=c". Name and value must both be
// non-empty, and only the name's characters are restricted.
bool isDefinition(const std::string& word) {
    const std::size_t equals = word.find('=');
    return equals != std::string::npos && equals > 0 && equals + 1 < word.size() && !isDigit(word[0]) &&
           all(word.substr(0, equals), isWordChar);
}

// A source path inside the package: relative, without "..".
bool isInside(const std::filesystem::path& path) {
    if (path.empty() || path.is_absolute()) return false;
    // Compares whole path components: "a/../b" is refused, "a..b" is not. The file system is not
    // consulted.
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

const char* const licenses[] = {"unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission"};

// The keys a description may hold, and whether each may come more than once.
const std::map<std::string, bool> keys{
    {"name", false},    {"title", false},         {"uuid", false},    {"time_limit_ms", false}, {"memory_limit_mib", false},
    {"n", false},       {"group", true},          {"samples", false}, {"solution", true},       {"author", false},
    {"source", false},  {"source_url", false},    {"license", false}, {"rights_owner", false},
};

// The result points into facts, so the map must outlive it. front() is valid because parsePackage
// stores at least one fact under a key or throws. For a repeatable key this is the first one.
const Fact& required(const std::map<std::string, std::vector<Fact>>& facts, const std::string& key) {
    const auto found = facts.find(key);
    if (found == facts.end()) fail("no " + key);
    return found->second.front();
}

// An empty result can only mean the key is absent, since a key without a value is refused while
// parsing.
std::string optionalText(const std::map<std::string, std::vector<Fact>>& facts, const std::string& key) {
    const auto found = facts.find(key);
    return found == facts.end() ? std::string() : found->second.front().text;
}

}  // namespace

int Package::fullScore() const {
    int total = 0;
    for (const PackageGroup& group : groups) total += group.points;
    return total;
}

// Ranges include both ends. With groups 1-5 and 6-14, test 6 gives index 1 and test 15 throws.
std::size_t Package::groupOf(int test) const {
    for (std::size_t index = 0; index < groups.size(); ++index)
        if (test >= groups[index].firstTest && test <= groups[index].lastTest) return index;
    throw std::out_of_range("no test " + std::to_string(test));
}

Package parsePackage(const std::string& text) {
    std::map<std::string, std::vector<Fact>> facts;
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank lines and comments are skipped, so messages match the file's own
        // numbering.
        ++lineNumber;
        // Comes before the comment test, so a CR inside a comment fails too.
        if (line.find('\r') != std::string::npos) fail(lineNumber, "a CR: lines end with LF alone");
        const std::vector<std::string> words = splitWords(line);
        // '#' starts a comment only as the first non-blank character; later in a line it belongs
        // to the value.
        if (words.empty() || words[0][0] == '#') continue;
        const auto key = keys.find(words[0]);
        if (key == keys.end()) fail(lineNumber, "unknown key \"" + words[0] + "\"");
        // This creates the list if the key is new; from here the line must either add a fact or
        // throw, as required() takes the first element unchecked.
        std::vector<Fact>& same = facts[words[0]];
        if (!same.empty() && !key->second)
            fail(lineNumber, words[0] + " is given twice, first on line " + std::to_string(same.front().line));
        // Only blanks precede the key, so find() hits the key itself. In "title  Two Roots " start
        // is 7 and end is 15, so 9 characters are kept: "Two Roots".
        const std::size_t start = line.find_first_not_of(" \t", line.find(words[0]) + words[0].size());
        const std::size_t end = line.find_last_not_of(" \t");
        Fact fact{lineNumber, words[0], {words.begin() + 1, words.end()},
                  start == std::string::npos ? std::string() : line.substr(start, end + 1 - start)};
        if (fact.words.empty()) fail(lineNumber, fact.key + " has no value");
        same.push_back(std::move(fact));
    }

    Package package;
    const Fact& name = required(facts, "name");
    expectWords(name, 1, 1, "one word");
    if (!all(name.text, [](char c) { return isLower(c) || isDigit(c); }))
        fail(name.line, "the name is lower-case letters and digits only, as the formats' problem directories are");
    package.name = name.text;
    package.title = required(facts, "title").text;
    const Fact& uuid = required(facts, "uuid");
    if (!isUuid(uuid.text)) fail(uuid.line, "\"" + uuid.text + "\" is not a lower-case uuid");
    package.uuid = uuid.text;

    // Both limits share one check, writing through a pointer to the field. The tuples must have
    // the same type for the list to compile.
    for (auto [key, field, what] : {std::tuple{"time_limit_ms", &package.timeLimitMs, "the time limit"},
                                    std::tuple{"memory_limit_mib", &package.memoryLimitMib, "the memory limit"}}) {
        const Fact& fact = required(facts, key);
        expectWords(fact, 1, 1, "one number");
        *field = number(fact, fact.words[0], what);
        if (*field == 0) fail(fact.line, std::string(what) + " must not be 0");
    }

    const Fact& n = required(facts, "n");
    expectWords(n, 2, 2, "two numbers, from and to");
    package.minN = number(n, n.words[0], "n");
    package.maxN = number(n, n.words[1], "n");
    if (package.minN < 1 || package.maxN < package.minN) fail(n.line, "n must run from 1 or more up");

    // Called only for its error: it guarantees that facts.at() and groups.front() below find
    // something.
    required(facts, "group");
    int previousLast = 0;
    for (const Fact& fact : facts.at("group")) {
        expectWords(fact, 3, 3, "TESTS POINTS MAX_N");
        const auto [first, last] = tests(fact, fact.words[0]);
        // Starting from 0 forces the first group to begin at test 1. After 1-5 the next must start
        // at 6: 7 would leave a gap, 5 an overlap. Group lines must therefore stand in test order.
        if (first != previousLast + 1)
            fail(fact.line, "the group starts at test " + std::to_string(first) + ", not at test " +
                                std::to_string(previousLast + 1));
        previousLast = last;
        const PackageGroup group{first, last, number(fact, fact.words[1], "the points"),
                                 number(fact, fact.words[2], "MAX_N")};
        if (group.maxN < package.minN || group.maxN > package.maxN)
            fail(fact.line, "MAX_N " + std::to_string(group.maxN) + " is outside n's range");
        package.groups.push_back(group);
    }

    const Fact& samples = required(facts, "samples");
    expectWords(samples, 1, 1, "one range of tests");
    std::tie(package.firstSample, package.lastSample) = tests(samples, samples.words[0]);
    const PackageGroup& first = package.groups.front();
    // The samples repeat the first group's range exactly, so they add nothing to the full score.
    if (package.firstSample != first.firstTest || package.lastSample != first.lastTest || first.points != 0)
        fail(samples.line, "the samples must be the tests of the first group, and that group worth 0 points");

    // Solutions are optional; without any, the list stays empty.
    if (const auto found = facts.find("solution"); found != facts.end())
        for (const Fact& fact : found->second) {
            expectWords(fact, 3, 99, "NAME SOURCE SCORE [DEFINITION...]");
            // The three-word minimum above keeps begin() + 3 within the words; whatever follows
            // becomes definitions, possibly none.
            PackageSolution solution{fact.words[0], fact.words[1], number(fact, fact.words[2], "the score"),
                                     {fact.words.begin() + 3, fact.words.end()}};
            if (!all(solution.name, isWordChar)) fail(fact.line, "\"" + solution.name + "\" is not a name");
            for (const PackageSolution& other : package.solutions)
                if (other.name == solution.name) fail(fact.line, "a second solution named " + solution.name);
            if (!isInside(solution.source)) fail(fact.line, "the source must be a path inside the package");
            // Needs all groups stored already, as fullScore() sums their points.
            if (solution.score > package.fullScore())
                fail(fact.line, "the score is above the groups' " + std::to_string(package.fullScore()));
            for (const std::string& definition : solution.definitions)
                if (!isDefinition(definition)) fail(fact.line, "\"" + definition + "\" is not NAME=VALUE");
            package.solutions.push_back(std::move(solution));
        }

    package.author = required(facts, "author").text;
    package.source = optionalText(facts, "source");
    package.sourceUrl = optionalText(facts, "source_url");
    if (!package.sourceUrl.empty() && package.source.empty()) fail("source_url without a source");
    const Fact& license = required(facts, "license");
    // Compares the whole text, so "cc by" must be written with exactly one space.
    if (std::find(std::begin(licenses), std::end(licenses), license.text) == std::end(licenses))
        fail(license.line, "\"" + license.text + "\" is not one of the formats' licences");
    package.license = license.text;
    package.rightsOwner = optionalText(facts, "rights_owner");
    // "unknown" may come with or without an owner, "public domain" must have none, and the rest,
    // "cc0" included, need one.
    const bool needsOwner = package.license != "unknown" && package.license != "public domain";
    if (needsOwner && package.rightsOwner.empty()) fail("the licence " + package.license + " needs a rights_owner");
    if (package.license == "public domain" && !package.rightsOwner.empty())
        fail("a public domain problem has no rights_owner");
    return package;
}

Package readPackage(const std::filesystem::path& file) {
    // Binary mode keeps any CR in the text, so that the parser can refuse it even where text mode
    // would convert line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot read " + file.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return parsePackage(text);
    } catch (const std::runtime_error& error) {
        fail(file.string() + ": " + error.what());
    }
}

}  // namespace twinroot
