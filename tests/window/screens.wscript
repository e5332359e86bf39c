# The game scripted in a window (morphbot --script, no --headless): each screen drawn and
# written out as PNG. A frame that cannot be written counts as a failed check.
prefs clear
load Wix03MainMenu
frames 5
expect Scene.name == "Wix03MainMenu"
screenshot window-shots/main-menu.png
click /Canvas/Column/ExitButton
frames 2
screenshot window-shots/main-menu-exit.png
click /Canvas/ExitDialog/Window/NoButton
click /Canvas/Links/PrivacyButton
frames 2
screenshot window-shots/main-menu-privacy.png

load Wix03PlayerSelection
click /Canvas/ArrowRight
wait 2
expect /Canvas/LockSign.active == true
screenshot window-shots/player-selection-locked.png

load Wix03LevelSelection
frames 5
screenshot window-shots/mode-selection.png

load Zeb666_MissionOneSelection
wait 2
screenshot window-shots/mode-1-grid.png
click /Canvas/Levels/Slot1/Level1Button
wait 2
screenshot window-shots/loading.png

load Zeb666_MissionTwoSelection
frames 5
screenshot window-shots/mode-2-grid.png

set GlobalScripts.CurrLevelIndex 3
load Wix03GamePlay
wait 1
expect Scene.name == "Wix03GamePlay"
screenshot window-shots/level-4.png
