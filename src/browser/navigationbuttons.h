#pragma once

class ImageControl;

// The four image buttons; a button's visibility is its enabled state.
struct NavigationButtons
{
    ImageControl &ImgGoBack;
    ImageControl &ImgGoForward;
    ImageControl &ImgStop;
    ImageControl &ImgReload;
};
