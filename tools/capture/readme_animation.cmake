# The animation in the README: one revolution, every one of its 360 frames, at half the program's default
# size, each shown 20 ms (2 hundredths of a second, the shortest delay that browsers honour): about
# 227 KB, a little slower than the program on a 60 Hz display.
# Regenerate it with:  cmake --build <build> --target readme-animation
# or by hand:          <build>/bin/brevandil-capture --frames 0:360 --size 392x281 --delay 20 --out docs/revolution.gif
set(BREVANDIL_README_ANIMATION_ARGS --frames 0:360 --size 392x281 --delay 20)
set(BREVANDIL_README_ANIMATION ${PROJECT_SOURCE_DIR}/docs/revolution.gif)
