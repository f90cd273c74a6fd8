#pragma once

// Stores value in a published field and emits its change signal, only when
// the value really changes. Returns whether it changed.
template<typename Object, typename T, typename U>
bool publish(Object *object, T &field, U &&value, void (Object::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    (object->*changed)();
    return true;
}

// A status line: published as above; shown again with the same words, it
// raises a count of its own instead, by which a screen reader's user hears
// the answer to a second try as the first.
template<typename Object, typename T, typename U>
void publishStatus(Object *object, T &field, U &&value, int &repeats, void (Object::*changed)(),
                   void (Object::*repeated)())
{
    if (!publish(object, field, std::forward<U>(value), changed) && field != T{}) {
        ++repeats;
        (object->*repeated)();
    }
}
