#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Kills with SIGKILL at random moments. A test program names the work to
// be cut short as a role; the test starts the program itself again in that
// role (with the same Qt set-up, an application object and the test's
// environment) and kills it somewhere inside the work, again and again,
// checking what each kill left. The moments come from one seed, taken from
// PAVLET_KILL_SEED when set, else drawn, and always printed, so that a
// failure can be run again kill for kill.
namespace KillRun {

// The work, run in the child with the arguments the test gave; its
// status ends the child. It calls started() when the work it is about
// begins, and the kills fall after that.
using Work = std::function<int(const QStringList &arguments)>;

// Registers a role under name, as a static object of the test's file.
struct Role {
    Role(const char *name, Work work);
};

// Says to the test that the work begins.
void started();

// In the child: runs the role asked for and gives its status; none when
// this program was not started in a role (testmain calls it).
std::optional<int> runAskedRole();

struct Kill {
    int index = 0;
    // After the child said it began; -1 when it was left to finish.
    int afterMs = -1;
    // The child ended by itself before the kill came, with this status.
    std::optional<int> finishedWith;
    // Seed, index and moment, for a failure's message.
    QString describe() const;
};

// Runs role once to its end, then times more runs and kills each at a
// moment drawn from the time the whole one took (a few reach their end).
// after is called after each run; it checks what the run left and makes
// ready for the next, as a restart would. False, with why, when the
// child never began.
bool killRepeatedly(const char *role, const QStringList &arguments, int kills,
                    const std::function<void(const Kill &)> &after, QString *why = nullptr);

} // namespace KillRun
