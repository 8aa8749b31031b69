#pragma once

struct SDL_Window;

namespace platform {

// Gives the window the program's icon, the launcher's picture at 48 pixels, from where an
// install puts it beside the program: ../CURVEPLOTS_WINDOW_ICONS/PROGRAM.png (in the build tree
// too). Without it the window keeps the manager's own icon.
void ShowTheProgramsIcon(SDL_Window* window);

}  // namespace platform
