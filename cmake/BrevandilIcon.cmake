# The program's icon is its own picture: frame BREVANDIL_ICON_FRAME as brevandil-capture draws it. The Linux
# package installs it at the hicolor theme's sizes (packaging/debian_package.cmake); the Windows program
# carries it as its icon resource (cmake/WindowsIcon.cmake).
set(BREVANDIL_ICON_FRAME 60)
