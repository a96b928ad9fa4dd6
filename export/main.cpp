// exporter: writes the built twinroot package as problem directories that
// other contest systems import.
//
//     exporter OUT
//
//   OUT/kattis/twinroot/           the Kattis problem format (legacy)
//   OUT/kattis-2025-09/twinroot/   the Kattis problem package format 2025-09
//   OUT/ejudge/                    ejudge's advanced layout: problems/twinroot/
//                                  and the lines for the contest's serve.cfg
//
// It reads the package once into its model (model.hpp) and writes each
// format from it (writers.hpp); the programs and the statement are this
// build's, the rest is the source tree's. OUT's format folders must not
// exist yet. Exit status 0 when all were written; 1 with one "export: ..."
// line when something is missing or does not fit; 2 for a wrong command line.
// See export/README.md.

#include "export/model.hpp"
#include "export/writers.hpp"

#include <stdlib.h>

#include <cerrno>
#include <exception>
#include <iostream>
#include <system_error>

namespace {

using exporter::fs::path;

// A format: its folder in OUT, and its writer.
struct Format {
    const char* folder;
    void (*write)(const exporter::Model&, const path&);
    bool packageFolder;  // the writer's directory is FOLDER/<name>, as the Kattis formats name a problem
};

const Format formats[] = {
    {"kattis", exporter::writeKattisLegacy, true},
    {"kattis-2025-09", exporter::writeKattis2025, true},
    {"ejudge", exporter::writeEjudge, false},
};

// A folder beside OUT's format folders that holds them while they are
// written, so that a failed export leaves nothing half written, and is
// removed at the end.
struct Stage {
    path dir;
    explicit Stage(const path& out) {
        std::string pattern = (out / ".export-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp in " + out.string());
        dir = pattern;
    }
    ~Stage() {
        std::error_code ignored;
        exporter::fs::remove_all(dir, ignored);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: exporter OUT\n";
        return 2;
    }
    const path out = argv[1];
    try {
        for (const Format& format : formats)
            if (exporter::fs::exists(out / format.folder)) throw std::runtime_error((out / format.folder).string() + " exists already");
        const exporter::Model model = exporter::readModel({.root = TWINROOT_SOURCE_DIR,
                                                           .solver = TWINROOT_SOLVER,
                                                           .validator = TWINROOT_VALIDATOR,
                                                           .checker = TWINROOT_CHECKER,
                                                           .valuer = TWINROOT_VALUER,
                                                           .statement = TWINROOT_STATEMENT});
        exporter::fs::create_directories(out);
        const Stage stage(out);
        for (const Format& format : formats)
            format.write(model, format.packageFolder ? stage.dir / format.folder / model.package.name : stage.dir / format.folder);
        for (const Format& format : formats) exporter::fs::rename(stage.dir / format.folder, out / format.folder);
    } catch (const std::exception& error) {
        std::cerr << "export: " << error.what() << '\n';
        return 1;
    }
    std::cout << "export: wrote " << (out / "kattis").string() << ", " << (out / "kattis-2025-09").string() << " and "
              << (out / "ejudge").string() << '\n';
    return 0;
}
