// The window's boxes as one holder, with their starting values, and the
// progress bar. The settings fill and save the boxes; a commission run takes
// its settings from them when it starts, and moves the bar.
#pragma once

#include "fields/datebox.h"
#include "fields/numericbox.h"
#include "fields/progress_bar.h"
#include "fields/textbox.h"

namespace tavrel {

struct WindowFields {
    WindowFields() = default;
    WindowFields(const WindowFields&) = delete;
    WindowFields& operator=(const WindowFields&) = delete;

    // Applies the system's number separators to the three numeric boxes.
    void setNumberFormat(const NumberFormat& format);

    // The boxes by what they hold; the settings table (settings/settings.cpp)
    // names the ERP.INI key of each, and the window shows them under the
    // ERP's Qt object names (Edit1, Edit2, DateEdit1, ...).
    TextBox host;
    TextBox database;
    TextBox port;
    TextBox user{TextBox::Case::Lower};     // the database user
    TextBox password{TextBox::Case::Lower}; // the database password, shown masked
    NumericBox company{1};
    NumericBox commissionUser{37}; // the user code written on the commission rows
    DateBox day;                   // the day of the orders; empty for the current month
    NumericBox movementType{1};    // the orders' movement type; 0 or less: every type
    ProgressBar progress;
};

} // namespace tavrel
