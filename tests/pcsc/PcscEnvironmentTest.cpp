// The tests trust the environment's folder only when it is ours alone, and a pid file only for
// the very process it recorded: what another user planted is refused, never followed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PcscEnvironment.h"

using namespace pcsctest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

class PcscEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcsc-env-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        env_ = root_ / "env";
        ASSERT_EQ(mkdir(env_.c_str(), 0700), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::trunc) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The start time of a live process, as the script records it.
    static std::string StartOf(pid_t pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(file, line);
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 20; ++i) rest >> field;
        return field;
    }
    static std::string OwnExe() { return fs::read_symlink("/proc/self/exe").string(); }

    fs::path root_;
    fs::path env_;
};

TEST_F(PcscEnvironment, OpensOnlyAFolderThatIsOursAlone) {
    EXPECT_EQ(EnvDir((root_ / "missing").string()).Status(), EnvDir::State::Missing);
    EXPECT_EQ(EnvDir(env_.string()).Status(), EnvDir::State::Opened);

    fs::create_directory_symlink(env_, root_ / "link");
    EXPECT_EQ(EnvDir((root_ / "link").string()).Status(), EnvDir::State::Refused);

    const struct {
        mode_t mode;
        EnvDir::State state;
    } modes[] = {{0700, EnvDir::State::Opened},  {0755, EnvDir::State::Opened},
                 {0770, EnvDir::State::Refused}, {0777, EnvDir::State::Refused},
                 {0702, EnvDir::State::Refused}, {01777, EnvDir::State::Refused}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_EQ(chmod(env_.c_str(), m.mode), 0);
        const EnvDir dir(env_.string());
        EXPECT_EQ(dir.Status(), m.state) << dir.Reason();
    }
    ASSERT_EQ(chmod(env_.c_str(), 0700), 0);

    if (geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user needs root to make";
    }
    ASSERT_EQ(chown(env_.c_str(), kNobody, kNobody), 0);
    const EnvDir foreign(env_.string());
    EXPECT_EQ(foreign.Status(), EnvDir::State::Refused);
    EXPECT_NE(foreign.Reason().find("owned by uid 65534"), std::string::npos) << foreign.Reason();
    std::string error;
    EXPECT_EQ(foreign.OpenLock(&error), -1);
    EXPECT_FALSE(fs::exists(env_ / "tests.lock"));
}

TEST_F(PcscEnvironment, LockIsMadeInTheFolderAndNeverThroughALink) {
    {
        const EnvDir dir(env_.string());
        std::string error;
        const int lock = dir.OpenLock(&error);
        ASSERT_GE(lock, 0) << error;
        close(lock);
        struct stat info {};
        ASSERT_EQ(lstat((env_ / "tests.lock").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    fs::remove(env_ / "tests.lock");
    const fs::path target = root_ / "precious";
    Write(target, "keep me");
    fs::create_symlink(target, env_ / "tests.lock");
    const EnvDir dir(env_.string());
    std::string error;
    EXPECT_EQ(dir.OpenLock(&error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(target), "keep me");
}

TEST_F(PcscEnvironment, PidFileNamesOnlyTheProcessItRecorded) {
    const std::string pid = std::to_string(getpid());
    const std::string start = StartOf(getpid());
    const std::string exe = OwnExe();
    const std::string later = std::to_string(std::stoull(start) + 1);
    const struct {
        const char* name;
        std::string text;
        bool names;
    } cases[] = {
        {"the process, running its program", pid + " " + start + " /usr/bin/unshare " + exe, true},
        {"the process, still its launcher", pid + " " + start + " " + exe + " /usr/sbin/pcscd",
         true},
        {"a later process with that pid", pid + " " + later + " /usr/bin/unshare " + exe, false},
        {"another program", pid + " " + start + " /usr/bin/nsenter /usr/sbin/pcscd", false},
        {"every process", "-1 " + start + " /usr/bin/unshare " + exe, false},
        {"the process group", "0 " + start + " /usr/bin/unshare " + exe, false},
        {"init", "1 " + StartOf(1) + " /usr/bin/unshare " + exe, false},
        {"no number", "abc " + start + " /usr/bin/unshare " + exe, false},
        {"too large", "99999999999999999999 " + start + " /usr/bin/unshare " + exe, false},
        {"no start time", pid, false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(env_ / "pcscd.pid", c.text + "\n");
        EXPECT_EQ(EnvDir(env_.string()).Process("pcscd"), c.names ? getpid() : 0);
    }

    // A link to a pid file that would name us is not followed.
    fs::remove(env_ / "pcscd.pid");
    Write(root_ / "planted.pid", cases[0].text + "\n");
    fs::create_symlink(root_ / "planted.pid", env_ / "pcscd.pid");
    EXPECT_EQ(EnvDir(env_.string()).Process("pcscd"), 0);
    EXPECT_EQ(EnvDir(env_.string()).Process("vcard"), 0) << "no file at all";
}

TEST_F(PcscEnvironment, AnEndedProcessIsNoLongerNamed) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    const std::string text =
        std::to_string(child) + " " + StartOf(child) + " " + OwnExe() + " " + OwnExe() + "\n";
    Write(env_ / "vcard.pid", text);
    EXPECT_EQ(EnvDir(env_.string()).Process("vcard"), child);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    siginfo_t info{};
    // Ended but not yet reaped: a zombie with the same start time.
    ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(EnvDir(env_.string()).Process("vcard"), 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(EnvDir(env_.string()).Process("vcard"), 0);
}

}  // namespace
