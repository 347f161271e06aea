# The animation in the README: one revolution, 4 degrees a frame, at half the program's default size, each
# frame shown 70 ms, which is about the pace of the program on a 60 Hz display (one degree a refresh).
# Regenerate it with:  cmake --build <build> --target readme-animation
# or by hand:          <build>/bin/brevandil-capture --frames 0:360:4 --size 392x281 --delay 70 --out docs/revolution.gif
set(BREVANDIL_README_ANIMATION_ARGS --frames 0:360:4 --size 392x281 --delay 70)
set(BREVANDIL_README_ANIMATION ${PROJECT_SOURCE_DIR}/docs/revolution.gif)
