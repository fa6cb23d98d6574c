#include "launcher/launcher.h"

// The static texts keep their stored order (y 10, 70, 40, 100); the two
// blanks after "machine." belong to the text.
const DialogTemplate launcher_dialog_101{
    "Welcome to Quenmark's ZBL Skybrawl for Win95",
    304,
    127,
    {
        {launcher_id_setup, ControlKind::push_button, 5, 5, 70, 25, "Install &DirectX3"},
        {launcher_id_install, ControlKind::push_button, 5, 35, 70, 25, "Install &Skybrawl"},
        {launcher_id_run, ControlKind::push_button, 5, 65, 70, 25, "&Run Skybrawl"},
        {launcher_id_exit, ControlKind::push_button, 5, 95, 70, 25, "E&XIT"},
        {-1, ControlKind::static_text, 85, 10, 200, 20,
         "Before running or installing Skybrawl you must first install DirectX by clicking on the "
         "\"Install DirectX3\" button."},
        {-1, ControlKind::static_text, 85, 70, 200, 20,
         "You may run Skybrawl directly off the CD if you have installed DirectX on your machine.  "
         "HD installation is recommended."},
        {-1, ControlKind::static_text, 85, 40, 200, 20,
         "Click \"Install Skybrawl\" to install Skybrawl to your hard drive if you have already "
         "installed DirectX."},
        {-1, ControlKind::static_text, 85, 100, 200, 15, "Click \"EXIT\" to exit this program."},
    },
    launcher_id_exit,
};
