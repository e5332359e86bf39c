# The game scripted in a window (morphbot --script, no --headless): each screen drawn and
# written out as PNG. A frame that cannot be written counts as a failed check.
load Wix03MainMenu
frames 5
expect Scene.name == "Wix03MainMenu"
screenshot window-shots/main-menu.png

load Wix03LevelSelection
frames 5
screenshot window-shots/mode-selection.png

set GlobalScripts.CurrLevelIndex 3
load Wix03GamePlay
wait 1
expect Scene.name == "Wix03GamePlay"
screenshot window-shots/level-4.png
