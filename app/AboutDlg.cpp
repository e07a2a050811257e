#include "app/AboutDlg.h"

#include "res/Resources.h"

CAboutDlg::CAboutDlg(CWindowHost* pOwner) : CWindowHost(kTemplateAbout, pOwner) {}
