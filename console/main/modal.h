#pragma once

class QDialog;

namespace console
{

struct ConsoleContext;

// Shows `dialog` modally through ctx.RunModal when a test has set it, else
// with QDialog::exec.
void runModal(ConsoleContext& ctx, QDialog& dialog);

} // namespace console
