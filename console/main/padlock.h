#pragma once

#include <QPixmap>

namespace console
{

enum class PadlockState { Open, Closed };

// The write-protection pictures: a red, open padlock (protection open) and a
// yellow, closed one, drawn at `size` pixels square.
[[nodiscard]] QPixmap makePadlock(PadlockState state, int size);

} // namespace console
