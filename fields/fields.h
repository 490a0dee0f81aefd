// The window's fields as one holder: the boxes with their starting values, the
// progress bar, the database connection and the four query objects bound to it.
// The settings fill and save the boxes; the commission engine reads them.
#pragma once

#include "fields/datebox.h"
#include "fields/numericbox.h"
#include "fields/progress_bar.h"
#include "fields/textbox.h"
#include "platform/db.h"

namespace tavrel {

struct WindowFields {
    WindowFields() = default;
    WindowFields(const WindowFields&) = delete;
    WindowFields& operator=(const WindowFields&) = delete;

    // Applies the system's number separators to the three numeric boxes.
    void setNumberFormat(const NumberFormat& format);

    TextBox host;
    TextBox banco;
    TextBox porta;
    TextBox Edit1{TextBox::Case::Lower}; // database user
    TextBox Edit2{TextBox::Case::Lower}; // database password, shown masked
    NumericBox empresa{1};
    NumericBox usuario{37};
    DateBox DateEdit1;
    NumericBox tipomovimento{1};
    ProgressBar ProgressBar1;

    Connection con;
    tavrel::Query Query{con};  // the order scan
    tavrel::Query Query1{con}; // the commission levels
    tavrel::Query Query2{con}; // the item sums, then each insert
    tavrel::Query Qaux{con};   // buyer check, sponsor lookup, auxiliary statements

    // Set when loading the settings rejected a value: a run must not start on
    // fields that hold starting values in place of the user's settings.
    bool settingsLoadFailed = false;
};

} // namespace tavrel
