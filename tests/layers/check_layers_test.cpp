// Copies of the source tree, changed to reach a folder above or beside their own in many ways at
// once: the configuration, or the include check of each library a change is in, fails and names
// every change. The unchanged tree configures and passes the checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Copies what a configuration reads: the source tree without its build trees.
void copySourceTree(const fs::path& from, const fs::path& to) {
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), from);
        if (it->is_directory()) {
            const std::string name = it->path().filename().string();
            if (name == ".git" || fs::exists(it->path() / "CMakeCache.txt")) {
                it.disable_recursion_pending();
                continue;
            }
            fs::create_directories(to / relative);
        } else if (it->is_regular_file()) {
            fs::copy_file(it->path(), to / relative);
        }
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One edit of one file: `text` inserted right after `after`, or appended when `after` is empty (a
// file that does not exist is created). A link edit makes `file` a symbolic link to `text` instead.
struct Edit {
    const char* file;
    const char* after;
    const char* text;
    bool link = false;
};

// A change of the tree, refused naming `named`.
struct Change {
    const char* name;
    std::vector<Edit> edits;
    const char* named;
};

// Applies edits to a tree and, on revert(), puts back what they changed. Edits of one file apply in
// turn.
class EditedTree {
public:
    explicit EditedTree(fs::path root) : m_root(std::move(root)) {}

    void apply(const Edit& edit) {
        const fs::path path = m_root / edit.file;
        if (!m_saved.count(path))
            m_saved[path] =
                fs::exists(fs::symlink_status(path)) ? std::optional(readFile(path)) : std::nullopt;
        fs::create_directories(path.parent_path());
        if (edit.link) {
            fs::create_symlink(edit.text, path);
            return;
        }
        std::string content = fs::exists(path) ? readFile(path) : std::string();
        size_t at = content.size();
        if (*edit.after) {
            at = content.find(edit.after);
            ASSERT_NE(at, std::string::npos) << edit.after << " is not in " << edit.file;
            at += std::string(edit.after).size();
        }
        content.insert(at, edit.text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    void revert() {
        for (const auto& [path, content] : m_saved) {
            fs::remove(path);
            if (content) std::ofstream(path, std::ios::binary) << *content;
        }
        m_saved.clear();
    }

private:
    fs::path m_root;
    std::map<fs::path, std::optional<std::string>> m_saved;
};

// A plain, quick configuration: no optimisation, no sanitizer, no benchmarks.
sqtest::ToolResult configure(const fs::path& tree, const std::string& arguments = "") {
    return sqtest::runTool("'" SQ_CMAKE_COMMAND "' -S '" + tree.string() + "' -B '" +
                           (tree / "build").string() + "' -DCMAKE_BUILD_TYPE= -DSQ_BENCH=OFF " + arguments);
}

// The jobs the test was given: cmake --build takes CMAKE_BUILD_PARALLEL_LEVEL itself; else ctest's
// CTEST_PARALLEL_LEVEL; else one.
std::string jobs() {
    const std::string ctest = std::getenv("CTEST_PARALLEL_LEVEL") ? std::getenv("CTEST_PARALLEL_LEVEL") : "";
    const bool number = !ctest.empty() && ctest.find_first_not_of("0123456789") == std::string::npos;
    return std::getenv("CMAKE_BUILD_PARALLEL_LEVEL") || !number ? "" : " -j" + ctest;
}

// Builds the targets, going on past a failed one so that each names its faults (make's -k; Ninja's
// is -k 0).
sqtest::ToolResult build(const fs::path& tree, const std::string& targets,
                         const std::string& keepGoing = "-k") {
    return sqtest::runTool("'" SQ_CMAKE_COMMAND "' --build '" + (tree / "build").string() + "' --target " +
                           targets + jobs() + " -- " + keepGoing);
}

// The words of a text with single spaces between them, as CMake wraps its messages at any space.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
    return out;
}

// How often `part` stands in `text`, both taken word by word.
size_t occurrences(const std::string& text, const std::string& part) {
    const std::string all = words(text);
    const std::string wanted = words(part);
    size_t count = 0;
    for (size_t at = all.find(wanted); at != std::string::npos; at = all.find(wanted, at + 1)) ++count;
    return count;
}

// Refused by the layer check, naming what each change changed, and not by some other failure.
template <size_t N>
void expectRefused(const Change (&changes)[N], const sqtest::ToolResult& result) {
    EXPECT_NE(result.status, 0) << "accepted";
    const std::string output = words(result.output);
    std::string unnamed;
    for (const Change& change : changes)
        if (output.find(words(change.named)) == std::string::npos) unnamed += std::string(" ") + change.name;
    EXPECT_TRUE(unnamed.empty() && output.find("depend only downwards") != std::string::npos)
        << "not named:" << unnamed << "\n"
        << result.output;
}

// Changes checked together must each name what no other names, so that each one's refusal is its own.
template <size_t N>
void expectEachNamesItsOwn(const Change (&changes)[N]) {
    for (const Change& change : changes)
        for (const Change& other : changes)
            EXPECT_TRUE(&change == &other || std::string(other.named).find(change.named) == std::string::npos)
                << change.name << " is named by " << other.name;
}

template <size_t N>
void apply(EditedTree& tree, const Change (&changes)[N]) {
    for (const Change& change : changes)
        for (const Edit& edit : change.edits) tree.apply(edit);
}

// Lines of the root CMakeLists.txt before the libraries are declared, and after them.
constexpr const char* kWarnings = "add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)\n";
constexpr const char* kAfterTheLibraries = "add_subdirectory(app)\n";

// Includes, each refused by the include check of the library the changed file belongs to. Each
// changes a file of its own, which the check names.
const Change kIncludes[] = {
    {"anIncludeOfAFolderAbove",
     {{"src/platform/dialogs.cpp", "", "#include \"shared/window_names.h\"\n"}},
     "src/platform/dialogs.cpp includes src/shared/window_names.h"},
    {"anIncludeThroughARelativePath",
     {{"src/platform/encoding.cpp", "", "#include \"../shared/window_names.h\"\n"}},
     "src/platform/encoding.cpp includes src/shared/window_names.h"},
    {"anIncludeThroughALinkedFolderBesideTheFile",
     {{"src/platform/linked", "", "../shared", true},
      {"src/platform/event_pacer.cpp", "", "#include \"linked/window_names.h\"\n"}},
     "src/platform/event_pacer.cpp includes src/platform/linked/window_names.h (that is "
     "src/shared/window_names.h)"},
    {"anIncludeAcrossALineSplice",
     {{"src/platform/fill_in.cpp", "", "#\\\ninclude \"shared/window_names.h\"\n"}},
     "src/platform/fill_in.cpp includes src/shared/window_names.h"},
    {"anIncludeWrittenAsADigraph",
     {{"src/platform/memory_port.cpp", "", "%:include \"shared/window_names.h\"\n"}},
     "src/platform/memory_port.cpp includes src/shared/window_names.h"},
    {"anIncludeOfTheControlLayerFromThePlatformFolderBelowIt",
     {{"src/platform/numbers.cpp", "", "#include \"ui/grid_store.h\"\n"}},
     "src/platform/numbers.cpp includes src/platform/ui/grid_store.h"},
    // Only the preprocessor sees where these lead.
    {"anIncludeThroughAMacro",
     {{"src/platform/program_folder.cpp", "", "#define SQ_REACH \"shared/state.h\"\n#include SQ_REACH\n"}},
     "src/platform/program_folder.cpp includes src/shared/state.h"},
    {"anIncludeThroughAMacroInAHeader",
     {{"src/pdf/pdf_text.h", "", "#define SQ_REACH <shared/record_state.h>\n#include SQ_REACH\n"}},
     "src/pdf/pdf_text.h includes src/shared/record_state.h"},
    {"anAngleIncludeOfAFolderAbove",
     {{"src/decoder/reply_decoder.cpp", "", "#include <mainwindow/poll_loop.h>\n"}},
     "src/decoder/reply_decoder.cpp includes src/mainwindow/poll_loop.h"},
    {"anIncludeWithSpacesAroundTheHash",
     {{"src/decoder/record_block.cpp", "", "  #  include \"records/grid_editing.h\"\n"}},
     "src/decoder/record_block.cpp includes src/records/grid_editing.h"},
    {"anIncludeOfAPeer",
     {{"src/texts/language_texts.cpp", "", "#include \"pdf/kdr_pdf.h\"\n"}},
     "src/texts/language_texts.cpp includes src/pdf/kdr_pdf.h"},
    {"anIncludeOfAFolderBelowThatTheLibraryDoesNotLink",
     {{"src/pdf/document.cpp", "", "#include \"shared/state.h\"\n"}},
     "src/pdf/document.cpp includes src/shared/state.h"},
    // Written in headers that only folders above include: each header is judged in its own folder.
    {"anIncludeOfAFolderAboveInAHeaderNoSourceOfItsFolderIncludes",
     {{"src/shared/window_names.h", "", "#include \"decoder/reply_decoder.h\"\n"}},
     "src/shared/window_names.h includes src/decoder/reply_decoder.h"},
    {"anIncludeOfAFolderAboveInAPlatformHeaderNoSourceOfItsFolderIncludes",
     {{"src/platform/ui/classic_font.h", "", "#include \"shared/window_names.h\"\n"}},
     "src/platform/ui/classic_font.h includes src/shared/window_names.h"},
    // In a header that a source of its folder includes, the header is named, not the source.
    {"anIncludeOfAFolderAboveInAHeaderItsFolderIncludes",
     {{"src/platform/dialogs.h", "", "#include \"shared/window_names.h\"\n"}},
     "src/platform/dialogs.h includes src/shared/window_names.h"},
    // False in the header's own library, true in every library above that includes it.
    {"anIncludeOfAFolderAboveThatOnlyLibrariesAboveWouldSee",
     {{"src/platform/fill_in.h", "", "#ifdef QT_WIDGETS_LIB\n#include \"platform/ui/twips.h\"\n#endif\n"}},
     "src/platform/fill_in.h includes src/platform/ui/twips.h"},
    {"anIncludeOfAFolderAboveInAHeaderWithAnotherExtension",
     {{"src/shared/record_names.hpp", "", "#pragma once\n#include \"records/record_window.h\"\n"}},
     "src/shared/record_names.hpp includes src/records/record_window.h"},
};

// Changes of the CMake files, each refused by the configuration.
const Change kCMakeChanges[] = {
    {"anUpwardLinkInTheTestsCMakeLists",
     {{"tests/CMakeLists.txt", "", "target_link_libraries(sq_decoder PUBLIC sq_mainwindow)\n"}},
     "sq_decoder links sq_mainwindow (sq_decoder -> sq_mainwindow)"},
    {"anUpwardLinkInTheProgramsCMakeLists",
     {{"app/CMakeLists.txt", "", "target_link_libraries(sq_link PUBLIC sq_records)\n"}},
     "sq_link links sq_records (sq_link -> sq_records)"},
    {"anUpwardLinkThroughAVariable",
     {{"CMakeLists.txt", "", "set(LOWER sq_texts)\ntarget_link_libraries(${LOWER} PUBLIC sq_reports)\n"}},
     "sq_texts links sq_reports (sq_texts -> sq_reports)"},
    {"anUpwardLinkAsAProperty",
     {{"tools/metersim/CMakeLists.txt", "",
       "set_property(TARGET sq_shared APPEND PROPERTY INTERFACE_LINK_LIBRARIES sq_settings)\n"}},
     "sq_shared links sq_settings (sq_shared -> sq_settings)"},
    {"aLibraryLineThatLinksUpwards",
     {{"CMakeLists.txt", "sq_add_library(sq_decoder src/decoder ", "sq_records "}},
     "sq_decoder links sq_records (sq_decoder -> sq_records)"},
    {"aLibraryLineThatLinksAPeer",
     {{"CMakeLists.txt", "sq_add_library(sq_pdf src/pdf ", "sq_texts "}},
     "sq_pdf links sq_texts (sq_pdf -> sq_texts)"},
    {"anAliasNamedLikeASystemLibraryThatLinksUpwards",
     {{"CMakeLists.txt", kAfterTheLibraries,
       "add_library(wrap INTERFACE)\ntarget_link_libraries(wrap INTERFACE sq_settings)\n"
       "add_library(PkgConfig::WRAP ALIAS wrap)\n"},
      {"CMakeLists.txt", "sq_add_library(sq_recordmodel src/recordmodel ", "PkgConfig::WRAP "}},
     "sq_recordmodel -> PkgConfig::WRAP -> sq_settings"},
    {"aQtTargetThatLinksUpwards",
     {{"CMakeLists.txt", kAfterTheLibraries, "target_link_libraries(Qt6::Core INTERFACE sq_settings)\n"}},
     "sq_platform -> Qt6::Core -> sq_settings"},
    {"aTargetImportedInTheTestsFolderOnly",
     {{"tests/CMakeLists.txt", "",
       "add_library(hidden INTERFACE IMPORTED)\ntarget_link_libraries(hidden INTERFACE sq_settings)\n"
       "target_link_libraries(sq_ui PUBLIC hidden)\n"}},
     "sq_ui links hidden (sq_ui -> hidden)"},
    {"theObjectsOfAnotherLibraryAddedInALoop",
     {{"CMakeLists.txt", "",
       "foreach(t sq_recordmodel)\n    target_sources(${t} PRIVATE "
       "$<TARGET_OBJECTS:sq_settings>)\nendforeach()\n"}},
     "sq_recordmodel is compiled from $<TARGET_OBJECTS:sq_settings>"},
    {"aSourceOfAnotherFolder",
     {{"tests/CMakeLists.txt", "",
       "target_sources(sq_texts PRIVATE ${CMAKE_SOURCE_DIR}/src/settings/window_rules.cpp)\n"}},
     "src/settings/window_rules.cpp"},
    {"anObjectLibraryOfAnotherFolder",
     {{"CMakeLists.txt", kAfterTheLibraries,
       "add_library(moved OBJECT src/settings/timer_arms.cpp)\n"
       "target_link_libraries(sq_recordmodel PRIVATE moved)\n"}},
     "src/settings/timer_arms.cpp"},
    // A header that is a link to another folder's is compiled into the library from there.
    {"anIncludeThroughASymbolicLinkBesideTheFile",
     {{"src/platform/window_names.h", "", "../shared/window_names.h", true},
      {"src/platform/runtime.cpp", "", "#include \"window_names.h\"\n"}},
     "src/platform/window_names.h"},
};

// The include checks of the libraries the include changes are in.
constexpr const char* kIncludeChecks =
    "sq_platform_includes sq_ui_includes sq_shared_includes sq_texts_includes sq_pdf_includes "
    "sq_decoder_includes";

// One tree serves every group of changes: each group is undone before the next.
TEST(CheckLayersTest, theUnchangedTreePassesAndEachReachUpwardsIsRefusedNamingWhatChanged) {
    expectEachNamesItsOwn(kIncludes);
    expectEachNamesItsOwn(kCMakeChanges);
    const fs::path tree = sqtest::makeTempDir("tree");
    copySourceTree(SQ_SOURCE_DIR, tree);
    const sqtest::ToolResult configured = configure(tree);
    ASSERT_EQ(configured.status, 0) << configured.output;
    const sqtest::ToolResult checked = build(tree, kIncludeChecks);
    ASSERT_EQ(checked.status, 0) << checked.output;

    EditedTree edited(tree);
    {
        SCOPED_TRACE("includes");
        apply(edited, kIncludes);
        expectRefused(kIncludes, build(tree, kIncludeChecks));
        // A failed check fails again on the next build rather than counting as done.
        expectRefused(kIncludes, build(tree, kIncludeChecks));
        edited.revert();
    }
    {
        SCOPED_TRACE("CMake files");
        apply(edited, kCMakeChanges);
        expectRefused(kCMakeChanges, configure(tree));
        edited.revert();
    }
    {
        // Refused by the build of the library itself, which checks its includes before compiling.
        // Last but one: it changes the flags of every object, after which the whole tree would be
        // checked again.
        const Change flag[] = {{"anIncludePathAsACompilerFlag",
                                {{"CMakeLists.txt", kWarnings,
                                  "add_compile_options(--include-directory=${CMAKE_SOURCE_DIR}/src)\n"},
                                 {"src/platform/runtime.cpp", "", "#include \"shared/window_names.h\"\n"}},
                                "src/platform/runtime.cpp includes src/shared/window_names.h"}};
        SCOPED_TRACE(flag[0].name);
        apply(edited, flag);
        expectRefused(flag, build(tree, "sq_platform"));
        expectRefused(flag, build(tree, "sq_platform"));
        edited.revert();
    }

    // Without the compiler's dependency files the checks would not run again when what they read
    // changes: such a configuration checks only the links and says so once, or stops where the include
    // check is asked for. Last, as the settings stay in the tree's cache.
    SCOPED_TRACE("aConfigurationWhoseCompilerWritesNoDependencyFiles");
    const sqtest::ToolResult linksOnly = configure(tree, "-DCMAKE_DEPENDS_USE_COMPILER=OFF");
    EXPECT_EQ(linksOnly.status, 0) << linksOnly.output;
    EXPECT_EQ(
        occurrences(linksOnly.output, "the includes are not checked: CMAKE_DEPENDS_USE_COMPILER is OFF"), 1u)
        << linksOnly.output;
    const Change required[] = {
        {"aRequiredIncludeCheckWithoutDependencyFiles", {}, "CMAKE_DEPENDS_USE_COMPILER is OFF"}};
    expectRefused(required, configure(tree, "-DSQ_CHECK_INCLUDES=ON"));

    // The choice is AUTO, ON or OFF, in any case; any other value is refused, naming the three.
    const struct {
        const char* value;
        bool accepted;
        const char* says;
    } choices[] = {
        {"auto", true, "the includes are not checked: CMAKE_DEPENDS_USE_COMPILER is OFF (docs/layers.md)"},
        {"Off", true, "the includes are not checked: SQ_CHECK_INCLUDES is OFF (docs/layers.md)"},
        {"on", false,
         "SQ_CHECK_INCLUDES is ON, but the includes cannot be checked: CMAKE_DEPENDS_USE_COMPILER is OFF."},
        {"maybe", false, "SQ_CHECK_INCLUDES is \"maybe\": it takes AUTO, ON or OFF"},
        {"", false, "SQ_CHECK_INCLUDES is \"\": it takes AUTO, ON or OFF"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(std::string("SQ_CHECK_INCLUDES=") + choice.value);
        const sqtest::ToolResult configured =
            configure(tree, std::string("'-DSQ_CHECK_INCLUDES=") + choice.value + "'");
        EXPECT_EQ(configured.status == 0, choice.accepted) << configured.output;
        EXPECT_EQ(occurrences(configured.output, choice.says), 1u) << configured.output;
    }
}

bool installed(const std::string& program) {
    return sqtest::runTool("command -v '" + program + "'").status == 0;
}

// The other generator and compiler the check knows: Ninja keeps each check's dependency file in its
// deps log, so a check runs again when a file of a lower folder that it read changes.
TEST(CheckLayersTest, ninjaAndClangCheckAgainWhenAnIncludeMadeByALowerHeadersMacroChanges) {
    if (!installed("ninja") || !installed("clang++")) GTEST_SKIP() << "needs ninja and clang++";
    const fs::path tree = sqtest::makeTempDir("ninja");
    copySourceTree(SQ_SOURCE_DIR, tree);
    EditedTree edited(tree);
    const Edit reach{"src/platform/reach.h", "", "#pragma once\n#define SQ_REACH \"platform/runtime.h\"\n"};
    const Edit reacher{"src/shared/download_state.cpp", "",
                       "#include \"platform/reach.h\"\n#include SQ_REACH\n"};
    edited.apply(reach);
    edited.apply(reacher);
    const sqtest::ToolResult configured =
        configure(tree, "-G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSQ_CHECK_INCLUDES=ON");
    ASSERT_EQ(configured.status, 0) << configured.output;
    const sqtest::ToolResult checked = build(tree, "sq_shared_includes", "-k 0");
    ASSERT_EQ(checked.status, 0) << checked.output;

    const Change upwards[] = {{"aLowerHeadersMacroThatNowNamesAFolderAbove",
                               {{"src/platform/reach.h", "\"platform/runtime.h\"",
                                 "\n#undef SQ_REACH\n#define SQ_REACH \"decoder/reply_decoder.h\""}},
                               "src/shared/download_state.cpp includes src/decoder/reply_decoder.h"}};
    apply(edited, upwards);
    expectRefused(upwards, build(tree, "sq_shared_includes", "-k 0"));
    expectRefused(upwards, build(tree, "sq_shared_includes", "-k 0"));
}

}  // namespace
