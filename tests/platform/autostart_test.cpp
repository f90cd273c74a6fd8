/*
 * Tests the Linux autostart login item and the permission backend against temporary folders.
 * AutostartLoginItem takes a home folder and a program path, and writes, reads and removes
 * autostart/pavlet.desktop under that folder. Its status is read from the file as it stands on
 * disk, so the cases write each file directly and then ask for the status again.
 * LinuxPermissionBackend takes a data folder and a device folder; its camera answer follows the
 * files in the device folder.
 */
#include "platform/linux/autostartloginitem.h"
#include "platform/linux/linuxpermissionbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AutostartLoginItemTest, WritesReadsAndRemovesTheEntry)
{
    QTemporaryDir home;
    // The program path holds a space, so the written Exec line must quote it, as checked below.
    platform::AutostartLoginItem item(home.path(), "/opt/pav let/pavlet");
    EXPECT_EQ(item.status(), platform::ILoginItem::Status::NotRegistered);
    QString error;
    ASSERT_TRUE(item.registerItem(&error)) << error.toStdString();
    EXPECT_EQ(item.entryPath(), home.path() + "/autostart/pavlet.desktop");
    EXPECT_EQ(item.status(), platform::ILoginItem::Status::Enabled);
    QFile f(item.entryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("Exec=\"/opt/pav let/pavlet\"\n"));
    EXPECT_TRUE(text.contains("Type=Application\n"));
    f.close();

    ASSERT_TRUE(item.unregisterItem(&error));
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    // A second removal still succeeds when no entry is left.
    EXPECT_TRUE(item.unregisterItem(&error)); // nothing left to remove
}

TEST(AutostartLoginItemTest, HiddenEntryCountsAsNotRegistered)
{
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/autostart");
    QFile f(home.path() + "/autostart/pavlet.desktop");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=pavlet\nHidden=true\n");
    f.close();
    // An entry that exists but has Hidden=true reads as not registered.
    EXPECT_EQ(platform::AutostartLoginItem(home.path()).status(), platform::ILoginItem::Status::NotRegistered);

    // The entry as it is on disk: on only while it starts this program;
    // whatever stands there goes when switched off.
    using S = platform::ILoginItem::Status;
    // The program file itself has a space in its name; the link beside it points at it, so an Exec
    // naming the link still counts as this program.
    const QString self = home.path() + "/pav let";
    QFile(self).open(QIODevice::WriteOnly);
    QFile::link(self, home.path() + "/linked");
    platform::AutostartLoginItem item(home.path(), self);
    ASSERT_TRUE(item.registerItem(nullptr));
    QFile written(item.entryPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray entry = written.readAll();
    // Each row is the text put on disk and the status expected: cut inside the command it is
    // Damaged, cut after it still Enabled, another program is Damaged, and turned off by
    // X-GNOME-Autostart-enabled it reads NotRegistered.
    const std::pair<QByteArray, S> cases[] = {
        {entry, S::Enabled},
        {entry.left(entry.indexOf("pav let")), S::Damaged}, // cut inside its command
        {entry.left(entry.indexOf("Terminal")), S::Enabled}, // cut after it
        {"[Desktop Entry]\nExec=/usr/bin/other\n", S::Damaged},
        {"[Desktop Entry]\nExec=" + home.path().toUtf8() + "/linked --x\n", S::Enabled},
        {entry + "X-GNOME-Autostart-enabled=false\n", S::NotRegistered},
        // Longer than a line is read, before its command or after it: as a
        // session reads it, it starts this program.
        {"#" + QByteArray(platform::AutostartLoginItem::MaxLineBytes * 2, 'x') + "\n" + entry, S::Enabled},
        {entry + "Comment=" + QByteArray(platform::AutostartLoginItem::MaxLineBytes * 2, 'x'), S::Enabled},
        {entry + QByteArray(platform::AutostartLoginItem::MaxEntryBytes, '#'), S::Damaged},
        {"/dev/zero", S::Damaged}, // a link to a device
    };
    for (const auto &[text, status] : cases) {
        QFile::remove(item.entryPath());
        QFile f(item.entryPath());
        // For the device row the entry becomes a symbolic link to /dev/zero instead of a written
        // file.
        ASSERT_TRUE(text == "/dev/zero" ? QFile::link(text, f.fileName())
                                        : f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        f.close();
        EXPECT_EQ(item.status(), status) << text.left(200).toStdString();
        // Turning it off removes whatever stands at the path, the link itself included, not just
        // an entry this item wrote.
        EXPECT_TRUE(item.unregisterItem(nullptr) && !QFileInfo(f.fileName()).isSymLink() && !f.exists());
    }
}

// With an empty device folder the camera is NotDetermined; once video0 exists there it is
// Authorized.
TEST(LinuxPermissionBackendTest, CameraAndCalendarFollowTheFiles)
{
    QTemporaryDir data, dev;
    platform::LinuxPermissionBackend backend(data.path(), dev.path());
    using B = platform::IPermissionBackend;
    EXPECT_EQ(backend.cameraAccess(), B::CaptureAccess::NotDetermined);
    QFile cam(dev.path() + "/video0");
    ASSERT_TRUE(cam.open(QIODevice::WriteOnly));
    cam.close();
    EXPECT_EQ(backend.cameraAccess(), B::CaptureAccess::Authorized);

    // Calendar, accessibility and automation answers come back granted here, with no files
    // involved.
    EXPECT_EQ(backend.calendarAccess(true), B::CalendarAccess::FullAccess);
    EXPECT_TRUE(backend.accessibilityTrusted(false));
    EXPECT_EQ(backend.automationAnswer("com.apple.Music", false), B::AutomationAnswer::Allowed);
}
