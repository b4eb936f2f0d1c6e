#pragma once
// A step run once the event being handled is done, once however often it is asked for meanwhile.
#include <QMetaObject>
#include <QObject>
#include <utility>

namespace sq {

// Runs `step` after the current event, in `context`'s thread; `posted` (which must live as long as
// `context`) says that it waits, and further calls until then ask nothing more. The step does not
// run once `context` is gone.
template <class Step>
void postOnce(QObject* context, bool& posted, Step step) {
    if (posted) return;
    posted = true;
    QMetaObject::invokeMethod(
        context,
        [&posted, step = std::move(step)]() mutable {
            posted = false;
            step();
        },
        Qt::QueuedConnection);
}

}  // namespace sq
