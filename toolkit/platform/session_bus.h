#pragma once

namespace tk {

/// Without a session bus, the first time the program asks for one (Qt's accessibility bridge
/// does as the first window is made, and the menu bar looks for a desktop menu there) Qt's bus
/// library starts a bus daemon of its own, which writes ~/.dbus and outlives the program.
/// Called before the application object, this leaves the program without a bus instead. With
/// a session bus it changes nothing.
void startNoSessionBus();

} // namespace tk
