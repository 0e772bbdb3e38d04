#pragma once

#include <functional>

class QWidget;

namespace tk {

/// Shows the widget to screen readers as a picture. With a click handler it can be pressed
/// as well, which runs the handler as a click does, while one is set.
void announcePicture(QWidget* widget, const std::function<void()>* click = nullptr);

} // namespace tk
