// The progress bar that follows its model; it takes no focus and shows no text.
#pragma once

#include "fields/progress_bar.h"

#include <QProgressBar>

namespace tavrel {

class ProgressBarView final : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBarView(ProgressBar& model, QWidget* parent);

private:
    void showModel();

    ProgressBar& model_;
    ChangeNotifier::Subscription showing_; // ends with the widget
};

} // namespace tavrel
