// Names and paths reach the file that the kernel's own open would reach, and are refused where it
// would refuse them; only the kernel's own limits bound them. Refusals say why in the program's
// words where the writer knows the cause.
#include "platform/files/write_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_file.h"
#include "support/effective_ids.h"
#include "support/other_user.h"
#include "support/special_files.h"
#include "support/temporary_kinds.h"
#include "support/test_support.h"
#include "support/write_switches.h"
#include "support/write_target.h"

namespace sq {
namespace {

namespace fs = std::filesystem;

// A name that ends as a folder's does ("/", "/.", "/..", or a link whose text ends in "/") cannot
// be written as a file: the write is refused with the kernel's own reason and nothing changes.
TEST(WritePlaceTest, aNameThatEndsAsAFoldersIsRefusedAsTheKernelRefusesIt) {
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"f/", EISDIR},         {"f/.", ENOTDIR}, {"new/", EISDIR},  {"new/.", ENOENT},
        {"d/", EISDIR},         {"d/.", EISDIR},  {"d/..", EISDIR},  {"link-to-f/", EISDIR},
        {"slash-link", EISDIR}, {"f/x", ENOTDIR}, {"new//", EISDIR}, {"d/./new/", EISDIR},
    };
    sqtest::withEachTemporaryKind([&](bool) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string dir = sqtest::makeTempDir("ends");
            ASSERT_TRUE(writeFileAtomic(dir + "/f", "old"));
            ASSERT_TRUE(fs::create_directory(dir + "/d"));
            ASSERT_TRUE(sqtest::makeLink("f", dir + "/link-to-f"));
            ASSERT_TRUE(sqtest::makeLink("f/", dir + "/slash-link"));
            const auto before = sqtest::nodesIn(dir);

            std::string reason;
            EXPECT_FALSE(writeFileAtomic(dir + "/" + c.name, "new", &reason));
            EXPECT_EQ(reason, std::strerror(c.error));
            EXPECT_EQ(sqtest::writeTargetError(dir + "/" + c.name), c.error);
            EXPECT_EQ(sqtest::nodesIn(dir), before);
            EXPECT_TRUE(fs::is_empty(dir + "/d"));
            EXPECT_EQ(readFileBytes(dir + "/f"), std::optional<std::string>("old"));
        }
    });
}

// Makes the folders of `path` below `base`, one by one.
void makeFolders(const std::string& base, const std::string& below) {
    std::string path = base;
    for (const auto& part : fs::path(below)) {
        path += "/" + part.string();
        ASSERT_TRUE(fs::create_directory(path) || fs::is_directory(path)) << path.size();
    }
}

// Names of `length` bytes, as many as `total` bytes of path take ("/" and name each).
std::string foldersOf(size_t total, size_t length = 200) {
    std::string below;
    while (total > 0) {
        const size_t name = std::min(length, total - 1);
        below += "/" + std::string(name, 'd');
        total -= name + 1;
    }
    return below.substr(1);
}

// Paths of nearly the kernel's whole limit are written wherever the kernel itself would write them:
// the writer works from the folder it reached, so neither the temporary file's name beside the
// target nor the parts of a link that leads up and down again lengthen any path. A path of the
// limit or more is refused, as the kernel refuses it.
TEST(WritePlaceTest, pathsAsLongAsTheKernelTakesAreWritten) {
    sqtest::withEachTemporaryKind([](bool) {
        const std::string base = sqtest::makeTempDir("long");
        const std::string deep = foldersOf(4088 - base.size() - std::string("/out").size());
        makeFolders(base, deep);
        const std::string longest = base + "/" + deep + "/out";
        ASSERT_EQ(longest.size(), 4088u);
        std::string reason;
        EXPECT_TRUE(writeFileAtomic(longest, "deep", &reason)) << reason;
        EXPECT_EQ(readFileBytes(longest), std::optional<std::string>("deep"));
        EXPECT_TRUE(writeFileAtomic(longest, "again", &reason)) << reason;
        EXPECT_EQ(readFileBytes(longest), std::optional<std::string>("again"));

        // A link from deep down to the top of the file system, with more steps up than it takes,
        // and down again to another folder.
        const std::string up = foldersOf(1880);
        const std::string down = foldersOf(1880, 150);
        makeFolders(base, up);
        makeFolders(base, "other/" + down);
        const fs::path linkFolder = base + "/" + up;
        std::string climb;
        for (auto step = std::distance(linkFolder.begin(), linkFolder.end()) + 50; step > 0; --step)
            climb += "../";
        ASSERT_TRUE(sqtest::makeLink(climb + base.substr(1) + "/other", base + "/" + up + "/link"));
        const std::string viaLink = base + "/" + up + "/link/" + down + "/out";
        ASSERT_LT(viaLink.size(), size_t{PATH_MAX});
        EXPECT_TRUE(writeFileAtomic(viaLink, "via link", &reason)) << reason;
        EXPECT_EQ(readFileBytes(base + "/other/" + down + "/out"), std::optional<std::string>("via link"));

        const std::string tooLong = base + "/" + deep + "/" + std::string(PATH_MAX - longest.size() + 3, 'x');
        ASSERT_EQ(tooLong.size(), size_t{PATH_MAX});
        EXPECT_FALSE(writeFileAtomic(tooLong, "x", &reason));
        EXPECT_EQ(reason, std::strerror(ENAMETOOLONG));
    });
}

// A fresh folder that an ordinary user may reach, by its path without links, as the writer names it.
class ReachableFolder {
public:
    ReachableFolder() : m_path(fs::canonical(m_dir.path()).string()) {}
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    sqtest::ReachableTempDir m_dir;
    std::string m_path;
};

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& [name, node] : sqtest::nodesIn(dir)) names.push_back(name);
    return names;
}

// A file of `owner` and the team, with `bytes`, and mode 0664.
void makeTeamFile(const std::string& path, uid_t owner, const std::string& bytes) {
    ASSERT_TRUE(writeFileAtomic(path, bytes));
    ASSERT_EQ(::chown(path.c_str(), owner, sqtest::kTeam), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
}

// A folder of `owner` and the team with `mode`.
void makeTeamFolder(const std::string& path, uid_t owner, mode_t mode) {
    ASSERT_TRUE(fs::create_directory(path));
    ASSERT_EQ(::chown(path.c_str(), owner, sqtest::kTeam), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The kernel's own answer to renaming a new file of the process's over `name` in `folder`: 0, or
// its error.
int kernelRenameError(const std::string& folder, const std::string& name) {
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    const int error = ::rename(probe.c_str(), (folder + "/" + name).c_str()) == 0 ? 0 : errno;
    if (error != 0) ::unlink(probe.c_str());
    return error;
}

// A team share: the team may make files there, and the folder is sticky so that each member's
// files stay their own (3775). The kernel renames over a file there only for the file's owner, the
// folder's owner or a process with CAP_FOWNER, and refuses anyone else with EPERM: the writer says
// so when it is made, before a byte of the file is written, rather than after all of them at the
// rename. Each verdict is checked against the kernel's own, a rename by the same user.
TEST(WritePlaceTest, aColleaguesFileInATeamShareIsRefusedBeforeAByteIsWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNotRoot;
    using sqtest::kColleague;
    using sqtest::kMember;
    const uid_t root = 0;
    const struct {
        const char* what;
        mode_t mode;
        uid_t folderOwner;
        uid_t fileOwner;
        uid_t writer;
        int error;
    } cases[] = {
        {"a colleague's file in the team share", 03775, root, kColleague, kMember, EPERM},
        {"a file of the share's owner there", 03775, root, root, kMember, EPERM},
        {"the member's own file there", 03775, root, kMember, kMember, 0},
        {"a colleague's file in a share the member owns", 03775, kMember, kColleague, kMember, 0},
        {"a colleague's file in a team folder that is not sticky", 02775, root, kColleague, kMember, 0},
        {"a colleague's file in the team share, written by root", 03775, root, kColleague, root, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReachableFolder folder;
        const std::string share = folder.path() + "/share";
        const std::string path = share + "/survey.qvx";
        makeTeamFolder(share, c.folderOwner, c.mode);
        makeTeamFile(path, c.fileOwner, "colleague's");

        const sqtest::EffectiveIds writer(c.writer, sqtest::kTeam);
        ASSERT_TRUE(writer.acting());
        AtomicFileWriter file(path);
        EXPECT_EQ(file.error(), c.error);  // before a byte is written
        EXPECT_EQ(sqtest::writeTargetError(path), c.error);
        file.write("mine");
        EXPECT_EQ(file.commit(), c.error == 0);
        EXPECT_EQ(readFileBytes(path), std::optional<std::string>(c.error == 0 ? "mine" : "colleague's"));
        EXPECT_EQ(namesIn(share), std::vector<std::string>{"survey.qvx"});
        EXPECT_EQ(kernelRenameError(share, "survey.qvx"), c.error);
    }
}

// Where the writer knows why it refuses, its reason says so in the program's words and names what
// the cause concerns: the folder on the way that may not be searched, the folder that takes no new
// file (for a file that is there, a save needs one beside it), the file the user may not write or
// may not read, another user's file or link in a shared folder, the copy a save that did not end kept. Where
// only the system knows, its own text stays.
TEST(WritePlaceTest, aRefusalWhoseCauseTheWriterKnowsNamesItInTheProgramsWords) {
    if (::geteuid() != 0) GTEST_SKIP() << sqtest::kNotRoot;
    using sqtest::kColleague;
    using sqtest::kMember;
    using sqtest::kOutsider;
    const uid_t root = 0;
    struct Case {
        std::string what;
        // Makes the case in the folder given; the path written and the reason expected.
        std::function<std::pair<std::string, std::string>(const std::string& dir)> make;
        uid_t writer = 0;
        int fault = 0;  // a fault of the disk, where the temporary file is made
    };
    auto shared = [&](const std::string& dir) {
        makeTeamFolder(dir + "/shared", root, 01777);
        return dir + "/shared";
    };
    auto othersLink = [](const std::string& target, const std::string& link) {
        EXPECT_TRUE(sqtest::makeLink(target, link));
        EXPECT_EQ(::lchown(link.c_str(), kOutsider, kOutsider), 0);
    };
    const std::vector<Case> cases = {
        {"the user's own writable file in a folder the user may not write",
         [](auto& dir) {
             makeTeamFolder(dir + "/closed", root, 0755);
             makeTeamFile(dir + "/closed/mine.qvx", kMember, "old");
             return std::pair{dir + "/closed/mine.qvx",
                              "no file beside " + dir + "/closed/mine.qvx: Permission denied"};
         },
         kMember},
        {"a new file in a folder the user may not write",
         [](auto& dir) {
             makeTeamFolder(dir + "/closed", root, 0755);
             return std::pair{dir + "/closed/mine.qvx",
                              "folder " + dir + "/closed refuses: Permission denied"};
         },
         kMember},
        {"a folder on the way that the user may not search",
         [](auto& dir) {
             makeTeamFolder(dir + "/private", root, 0700);
             makeTeamFolder(dir + "/private/inner", root, 0777);
             return std::pair{dir + "/private/inner/mine.qvx",
                              "folder " + dir + "/private unreachable: Permission denied"};
         },
         kMember},
        {"the folder itself, that the user may not search",
         [](auto& dir) {
             makeTeamFolder(dir + "/sealed", root, 0766);
             return std::pair{dir + "/sealed/mine.qvx",
                              "folder " + dir + "/sealed unreachable: Permission denied"};
         },
         kMember},
        {"a colleague's file that the user may not write",
         [](auto& dir) {
             makeTeamFolder(dir + "/team", root, 02775);
             makeTeamFile(dir + "/team/survey.qvx", kColleague, "theirs");
             EXPECT_EQ(::chmod((dir + "/team/survey.qvx").c_str(), 0644), 0);
             return std::pair{dir + "/team/survey.qvx", "file " + dir + "/team/survey.qvx is read-only"};
         },
         kMember},
        {"a colleague's file that the user may write but not read",
         [](auto& dir) {
             makeTeamFolder(dir + "/team", root, 02775);
             makeTeamFile(dir + "/team/survey.qvx", kColleague, "theirs");
             EXPECT_EQ(::chmod((dir + "/team/survey.qvx").c_str(), 0620), 0);
             return std::pair{dir + "/team/survey.qvx", "file " + dir + "/team/survey.qvx is write-only"};
         },
         kMember},
        {"a colleague's file whose copy from a save that did not end is still there",
         [](auto& dir) {
             makeTeamFolder(dir + "/team", root, 02775);
             makeTeamFile(dir + "/team/survey.qvx", kColleague, "theirs");
             makeTeamFile(dir + "/team/survey.qvx.sonoquant-backup", kMember, "older");
             return std::pair{dir + "/team/survey.qvx", "copy\n" + dir +
                                                            "/team/survey.qvx.sonoquant-backup\nof\n" + dir +
                                                            "/team/survey.qvx\nin the way"};
         },
         kMember},
        {"a folder where the file cannot be made, found when it is made",
         [](auto& dir) {
             return std::pair{dir + "/mine.qvx", "folder " + dir + " refuses: " + std::strerror(EROFS)};
         },
         root, EROFS},
        {"another user's file in a folder shared by all",
         [&](auto& dir) {
             makeTeamFile(shared(dir) + "/survey.qvx", kOutsider, "theirs");
             return std::pair{dir + "/shared/survey.qvx", "file " + dir + "/shared/survey.qvx is another's"};
         }},
        {"a colleague's file in a team share",
         [](auto& dir) {
             makeTeamFolder(dir + "/share", root, 03775);
             makeTeamFile(dir + "/share/survey.qvx", kColleague, "theirs");
             return std::pair{dir + "/share/survey.qvx", "file " + dir + "/share/survey.qvx is another's"};
         },
         kMember},
        {"another user's link in a folder shared by all",
         [&](auto& dir) {
             othersLink(dir + "/behind.qvx", shared(dir) + "/survey.qvx");
             return std::pair{dir + "/shared/survey.qvx", "link " + dir + "/shared/survey.qvx is another's"};
         }},
        {"a folder that is not there",
         [](auto& dir) {
             return std::pair{dir + "/missing/survey.qvx", std::string(std::strerror(ENOENT))};
         }},
        {"a pipe",
         [](auto& dir) {
             EXPECT_TRUE(sqtest::makeFifo(dir + "/survey.qvx"));
             return std::pair{dir + "/survey.qvx", std::string("Not a regular file")};
         }},
        {"a full disk",
         [](auto& dir) {
             return std::pair{dir + "/survey.qvx", std::string(std::strerror(ENOSPC))};
         },
         root, ENOSPC},
    };
    const sqtest::PlainRefusalWords words;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReachableFolder folder;
        const auto [path, expected] = c.make(folder.path());
        const auto before = sqtest::nodesIn(folder.path());
        std::string reason;
        {
            const sqtest::ScopedWriteSwitches switches;
            switches->createFault = c.fault;
            const sqtest::EffectiveIds writer(c.writer, sqtest::kTeam);
            EXPECT_FALSE(writeFileAtomic(path, "new", &reason));
        }
        EXPECT_EQ(reason, expected);
        EXPECT_EQ(sqtest::nodesIn(folder.path()), before);
    }
}

std::string procPathOfDescriptor(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// `count` times this process's root through /proc: two links each.
std::string procRoots(int count) {
    std::string path;
    for (int i = 0; i < count; ++i) path += "/proc/self/root";
    return path;
}

// The kernel's own answer to creating `path`: 0, or its error. What it made is removed again.
int kernelCreateError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

// A link of /proc is not text to the kernel: it jumps to the object the link holds, a folder or a
// file held open or a process's root. The writer goes there too. A removed folder takes no file
// (the kernel answers ENOENT) although a folder of the name its link shows, "... (deleted)", is
// there; a link at the end names a file, which is replaced at the name it has now, and refused once
// it has none; and such links count toward the 40 links a path may hold, as the kernel counts them.
TEST(WritePlaceTest, aLinkOfProcLeadsWhereTheKernelGoesNotWhereItsTextSays) {
    const std::string dir = fs::canonical(sqtest::makeTempDir("proc")).string();
    ASSERT_TRUE(fs::create_directory(dir + "/gone"));
    const FileDescriptor gone(::open((dir + "/gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(gone && fs::remove(dir + "/gone") && fs::create_directory(dir + "/gone (deleted)"));
    ASSERT_TRUE(fs::create_directory(dir + "/held"));
    const FileDescriptor held(::open((dir + "/held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(writeFileAtomic(dir + "/kept.qvx", "old"));
    const FileDescriptor kept(::open((dir + "/kept.qvx").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(writeFileAtomic(dir + "/removed.qvx", "old"));
    const FileDescriptor removed(::open((dir + "/removed.qvx").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(removed && fs::remove(dir + "/removed.qvx"));
    ASSERT_TRUE(writeFileAtomic(dir + "/removed.qvx (deleted)", "decoy"));
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const FileDescriptor pipeIn(pipeEnds[0]);
    const FileDescriptor pipeOut(pipeEnds[1]);

    const struct {
        const char* what;
        std::string path;
        int error;
        std::string written;  // where the bytes land; empty when refused
        bool kernelRefusesToo = false;
    } cases[] = {
        {"a removed folder held open", procPathOfDescriptor(gone.get()) + "/report.qvx", ENOENT, "", true},
        {"a folder held open", procPathOfDescriptor(held.get()) + "/report.qvx", 0, dir + "/held/report.qvx"},
        {"a file held open", procPathOfDescriptor(kept.get()), 0, dir + "/kept.qvx"},
        {"a removed file held open", procPathOfDescriptor(removed.get()), ENOENT, ""},
        {"a pipe", procPathOfDescriptor(pipeOut.get()), kNotRegularFile, ""},
        {"this process's root", "/proc/self/root" + dir + "/rooted.qvx", 0, dir + "/rooted.qvx"},
        {"40 links, all of /proc", procRoots(20) + dir + "/deep.qvx", 0, dir + "/deep.qvx"},
        {"41 links", procRoots(20) + procPathOfDescriptor(held.get()) + "/deeper.qvx", ELOOP, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = sqtest::nodesIn(dir);
        // Asked first: once replaced, the file held open has no name any more.
        EXPECT_EQ(sqtest::writeTargetError(c.path), c.error);
        std::string reason;
        EXPECT_EQ(writeFileAtomic(c.path, "new", &reason), c.error == 0) << reason;
        if (c.error == 0) {
            EXPECT_EQ(readFileBytes(c.written), std::optional<std::string>("new"));
            continue;
        }
        EXPECT_EQ(reason, fileErrorText(c.error));
        EXPECT_EQ(sqtest::nodesIn(dir), before);
        EXPECT_TRUE(fs::is_empty(dir + "/gone (deleted)"));
        EXPECT_EQ(readFileBytes(dir + "/removed.qvx (deleted)"), std::optional<std::string>("decoy"));
        if (c.kernelRefusesToo) {
            EXPECT_EQ(kernelCreateError(c.path), c.error);
        }
    }
}

// /proc/PID/root of a process in a mount namespace of its own leads into that process's mounts, as
// the kernel goes there; the link's text, "/", would lead into this process's folder of that name.
TEST(WritePlaceTest, aProcessesRootThroughProcLeadsIntoItsOwnMounts) {
    if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own (unshare) needs root";
    const std::string dir = fs::canonical(sqtest::makeTempDir("namespace")).string();
    const std::string mounted = dir + "/mounted";
    ASSERT_TRUE(fs::create_directory(mounted));
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    const char* mountPoint = mounted.c_str();
    // The child makes system calls only: it was forked from a process with threads.
    const pid_t child = ::fork();
    if (child == 0) {
        const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         ::mount("tmpfs", mountPoint, "tmpfs", 0, nullptr) == 0;
        const char answer = own ? 'y' : 'n';
        char ignored;
        ::close(done[1]);
        if (::write(ready[1], &answer, 1) == 1 && own) (void)::read(done[0], &ignored, 1);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    ::close(done[0]);
    char answer = 'n';
    (void)::read(ready[0], &answer, 1);
    ::close(ready[0]);
    std::string reason;
    const std::string theirs = "/proc/" + std::to_string(child) + "/root" + mounted + "/report.qvx";
    const bool written = answer == 'y' && writeFileAtomic(theirs, "theirs", &reason);
    const std::optional<std::string> read = readFileBytes(theirs);
    ::close(done[1]);
    ::waitpid(child, nullptr, 0);
    if (answer != 'y') GTEST_SKIP() << "a mount namespace of its own (unshare, mount) is not allowed here";

    EXPECT_TRUE(written) << reason;
    EXPECT_EQ(read, std::optional<std::string>("theirs"));
    EXPECT_TRUE(fs::is_empty(mounted));
}

}  // namespace
}  // namespace sq
