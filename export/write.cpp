/*
 * Puts the exporter's files on disk, making their folders as needed, and turns text into YAML
 * scalars. yamlString decides whether a text can stand bare and hands the others to yamlQuoted, so
 * only its tests need to know YAML's special words.
 */
#include "export/writers.hpp"

#include "judge/files.hpp"

#include <algorithm>
#include <cctype>

namespace exporter {

void writeText(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    twinroot::writeFile(path, bytes);
}

void writeExecutable(const fs::path& path, const std::string& bytes) {
    writeText(path, bytes);
    // The permissions replace the file's mode instead of adding to it, so it ends as 0755 whatever
    // the umask gave it.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

std::string yamlString(const std::string& text) {
    const auto plainChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == '_' || c == '/' || c == '(' ||
               c == ')' || c == '+' || c == '-';
    };
    // What YAML would read as a number, a boolean or null.
    const auto numberLike = [](const std::string& word) {
        // Errs towards quotes: "12.5" is caught, and so is the word "bee", which quotes do not
        // harm.
        return word.find_first_not_of("0123456789+-._:eExXoObB") == std::string::npos;
    };
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    const char* const words[] = {"true", "false", "yes", "no", "on", "off", "null", "y", "n"};
    const bool plain = !text.empty() && std::isalnum(static_cast<unsigned char>(text.front())) && text.back() != ' ' &&
                       std::all_of(text.begin(), text.end(), plainChar) && !numberLike(text) &&
                       std::find(std::begin(words), std::end(words), lower) == std::end(words);
    return plain ? text : yamlQuoted(text);
}

std::string yamlQuoted(const std::string& text) {
    std::string quoted = "'";
    // Doubling is the only escape inside single quotes: it's becomes 'it''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace exporter
