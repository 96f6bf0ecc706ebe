#include "platform/process_watch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessWatchTest, PidsOfZeroAndBelowAreGone) {
    for (pid_t pid : {0, -1, -12345}) {
        plat::ProcessWatch w;
        w.watch(pid);
        EXPECT_FALSE(w.alive()) << pid;
        EXPECT_FALSE(plat::process_alive(pid)) << pid;
    }
}

TEST(ProcessWatchTest, OwnProcessIsAlive) {
    plat::ProcessWatch w;
    w.watch(getpid());
    EXPECT_TRUE(w.alive());
    EXPECT_TRUE(plat::process_alive(getpid()));
}

TEST(ProcessWatchTest, ChildIsGoneOnceItExits) {
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c;
        close(release[1]);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    close(release[0]);
    plat::ProcessWatch w;
    w.watch(child);
    EXPECT_TRUE(w.alive());
    close(release[1]);  // lets the child end
    // Not reaped yet: a zombie counts as gone.
    for (int i = 0; i < 5000 && w.alive(); ++i) usleep(1000);
    EXPECT_FALSE(w.alive());
    EXPECT_FALSE(plat::process_alive(child));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(plat::process_alive(child));
}
