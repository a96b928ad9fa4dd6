// One writer per format, each writing its problem directory from the model
// alone, and the small helpers they share.
#pragma once

#include "export/model.hpp"

#include <string>

namespace exporter {

// DIR/twinroot: the Kattis problem format, legacy.
void writeKattisLegacy(const Model& model, const fs::path& dir);
// DIR/twinroot: the Kattis problem package format, version 2025-09.
void writeKattis2025(const Model& model, const fs::path& dir);
// DIR/problems/twinroot and DIR/serve.cfg: ejudge's advanced layout.
void writeEjudge(const Model& model, const fs::path& dir);

// Writes a file with exactly these bytes, making its folder first.
void writeText(const fs::path& path, const std::string& bytes);
// The same, executable by everyone, for a script or a program.
void writeExecutable(const fs::path& path, const std::string& bytes);

// A YAML scalar that reads back as `text`: the text itself where YAML takes
// it for a plain string, else in single quotes.
std::string yamlString(const std::string& text);
// `text` in single quotes, as YAML reads it back whatever it holds.
std::string yamlQuoted(const std::string& text);

}  // namespace exporter
