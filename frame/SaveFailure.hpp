#pragma once

// What a screen says when something the person changed could not be kept (a full disk, a home
// that cannot be written): that it could not be saved, over the window, in place of whatever it
// said. The change was not made; the screen then shows what is stored.
class SaveFailure {
public:
    SaveFailure() = delete;

    static void show();
};
