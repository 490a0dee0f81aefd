#include "app/progress_bar_view.h"

#include <algorithm>

namespace tavrel {

ProgressBarView::ProgressBarView(ProgressBar& model, QWidget* parent)
    : QProgressBar(parent), model_(model) {
    setFocusPolicy(Qt::NoFocus);
    setTextVisible(false);
    showing_ = model_.onChanged.subscribe([this] { showModel(); });
    showModel();
}

void ProgressBarView::showModel() {
    // A run without orders has the range 0..0, which Qt would draw as a busy
    // indicator; it is an empty bar.
    const int maximum = std::max(model_.maximum(), 1);
    setRange(0, maximum);
    setValue(std::clamp(model_.position(), 0, maximum));
}

} // namespace tavrel
