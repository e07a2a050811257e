/*
 * Builds the version box from its window template, owned by the given window.
 */
#include "app/AboutDlg.h"

#include "res/Resources.h"
#include "res/WindowResources.h"

CAboutDlg::CAboutDlg(CWindowHost* pOwner)
    : CWindowHost(FindWindowTemplate(kTemplateAbout), pOwner) {}
