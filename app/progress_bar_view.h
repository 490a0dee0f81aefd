// The progress bar that follows its model; it takes no focus and shows no text.
#pragma once

#include "fields/textbox.h"

#include <QProgressBar>

namespace tavrel {

class ProgressBarView final : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBarView(ProgressBar& model, QWidget* parent);
    ~ProgressBarView() override;

private:
    void showModel();

    ProgressBar& model_;
};

} // namespace tavrel
