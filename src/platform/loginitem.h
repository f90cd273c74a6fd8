#pragma once

#include <QString>

namespace platform {

// Whether the program starts when the user logs in.
class ILoginItem {
public:
    // Damaged: something stands where the item is that cannot start this
    // program at login (cut short, of another program, no file at all).
    enum class Status { NotRegistered, Enabled, RequiresApproval, NotFound, Damaged };

    virtual ~ILoginItem() = default;
    virtual Status status() const = 0;
    // Both return false and describe the failure in *error when they fail.
    virtual bool registerItem(QString *error) = 0;
    virtual bool unregisterItem(QString *error) = 0;
};

} // namespace platform
