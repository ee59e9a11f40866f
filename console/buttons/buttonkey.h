// ButtonKey, the key that finds one button's row in the command database.
#pragma once

namespace console
{

// The key of one CmdData row: the model and edition it is for, its page (main
// button, 0 for the row of main buttons) and its button.
struct ButtonKey {
    int modelCode = 0;
    int ZhuButtonID = 0;
    int ButtonID = 0;
    int Shuma = 0;
    int TV = 0;
};

} // namespace console
