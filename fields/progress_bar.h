// The window's progress bar as a plain model, with minimum 0.
#pragma once

#include "fields/change_notifier.h"

namespace tavrel {

class ProgressBar {
public:
    int position() const { return position_; }
    int maximum() const { return maximum_; }
    void setPosition(int position);
    void setMaximum(int maximum);

    ChangeNotifier onChanged;

private:
    int position_ = 0;
    int maximum_ = 100;
};

} // namespace tavrel
