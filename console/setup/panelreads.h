// The wall panel tabs' reads as data: each tab's answer rows and how an answer
// fills the tab's values. No widgets: the pages move these values to and from
// their controls.
#pragma once

#include "console/setup/paneltables.h"
#include "console/setup/readchain.h"

namespace console::panel
{

// Two-state keys: checked = a two-state key.
using TwoStateKeys = std::array<bool, kTwoStateKeys>;

// The projector tab's two grids: the standard panel's four rows of six cells
// and the aluminium panel's two rows of fifteen.
struct ProjectorTables {
    CellRows standard;
    CellRows aluminium;
};

// The environment tab's two grids, eight rows of one command each.
struct EnvironmentTables {
    CellRows first;
    CellRows second;
};

// Options: 161 → 163 → 167 → 169 → 171, then the system-off beep (183) on an
// aluminium panel, or the panel information (181), which the link reports.
// A flag answer that names no state leaves its box; a set answer its list
// cannot show selects nothing.
[[nodiscard]] ReadTableOf<OptionValues> optionReads();
// The two-state keys, one answer; it ends the read.
[[nodiscard]] ReadTableOf<TwoStateKeys> twoStateReads();
// Each table in one answer that ends the read; the aluminium panel's tables
// are shorter, an answer shorter than its table fills nothing.
[[nodiscard]] ReadTableOf<CellRows> deviceSwitchReads();
[[nodiscard]] ReadTableOf<ProjectorTables> projectorReads();
[[nodiscard]] ReadTableOf<EnvironmentTables> environmentReads();

// What a panel-information answer (the whole frame) tells the panel tabs: the
// panel kind on controller model `model`, nothing when the answer is not one
// or does not name the material; and the start-up device item of a list of
// `itemCount` items, nothing when the list cannot show it.
[[nodiscard]] std::optional<PanelKind> panelKindOf(const QByteArray& answer, int model);
[[nodiscard]] std::optional<int> startupItemOf(const QByteArray& answer, bool brenik,
                                               int itemCount);

} // namespace console::panel
