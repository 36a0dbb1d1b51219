#pragma once

#include <glib-object.h>

#include <memory>

namespace ui {

// Drops one reference to a GObject.
struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};

// One reference to a GObject, dropped when the pointer goes.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes the reference the caller holds already: what a _new function or a _finish call returns.
template <typename T>
GObjectPtr<T> adoptGObject(T* object) {
    return GObjectPtr<T>(object);
}

// Takes a reference to an object that may still be floating (a widget just made), sinking it, so
// that the object stays until the pointer goes even if a container it was added to lets go.
template <typename T>
GObjectPtr<T> sinkGObject(T* object) {
    if (object) g_object_ref_sink(object);
    return GObjectPtr<T>(object);
}

}  // namespace ui
