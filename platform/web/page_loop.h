#pragma once
// The game in a browser page: the page asks for each frame (requestAnimationFrame), so the
// windowed loop becomes a function the page calls: GameWindow::runFrame whenever a step is due.
#include <functional>

namespace mb {

class GameWindow;

// Hands the frames to the page and returns at once into the page's own loop (main's stack is
// left as it is: what it holds lives on). `stopWhen` ends the game after a step, as with
// GameWindow::run.
void runInPage(GameWindow& window, std::function<bool()> stopWhen = {});

}  // namespace mb
