#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real camera without a device: a PipeWire server and its session
// manager of the test's own, under a runtime folder of their own, whose
// test source can be added and taken away as a camera is plugged in and
// out. Both servers end with this object, or with the test if it crashes.
class PipeWireCamera {
public:
    PipeWireCamera();
    ~PipeWireCamera();
    PipeWireCamera(const PipeWireCamera &) = delete;
    PipeWireCamera &operator=(const PipeWireCamera &) = delete;

    // Starts both servers and points this process's PipeWire clients (and
    // the children it starts) at them. False on failure, with log() saying why.
    bool start();
    // Adds or takes away the camera; each waits until the server lists it so.
    // Also from a child process started after start().
    static bool plugIn();
    static bool unplug();
    QString log() const { return m_log; }

private:
    static QString nodeId();

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_manager;
    QString m_log;
};
