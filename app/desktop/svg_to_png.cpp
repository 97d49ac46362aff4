// hopspire-svg-to-png IN.svg OUT.png SIZE: rasterises an SVG into a SIZE x SIZE PNG with the same SVG
// reader the game draws its pictures with, so the installed icon looks like the one in the game. A build
// helper (the 256 px icon of the desktop install); not installed.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: hopspire-svg-to-png IN.svg OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "hopspire-svg-to-png: SIZE is a number from 1 to 4096, not '%s'\n", argv[3]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "hopspire-svg-to-png: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "hopspire-svg-to-png: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // A non-square picture is centred on a transparent square, as icon themes expect.
    SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* argb = square ? SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    int status = 0;
    if (!argb) {
        std::fprintf(stderr, "hopspire-svg-to-png: %s\n", SDL_GetError());
        status = 1;
    } else {
        SDL_FillRect(square, nullptr, 0);
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_Rect at{(size - argb->w) / 2, (size - argb->h) / 2, argb->w, argb->h};
        SDL_BlitSurface(argb, nullptr, square, &at);
        if (IMG_SavePNG(square, argv[2]) != 0) {
            std::fprintf(stderr, "hopspire-svg-to-png: cannot write %s: %s\n", argv[2], IMG_GetError());
            status = 1;
        }
    }
    if (argb) SDL_FreeSurface(argb);
    if (square) SDL_FreeSurface(square);
    SDL_FreeSurface(picture);
    SDL_Quit();
    return status;
}
