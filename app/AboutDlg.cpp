#include "app/AboutDlg.h"

#include "app/Resources.h"

CAboutDlg::CAboutDlg(CWindowHost* pOwner) : CWindowHost(kTemplateAbout, pOwner) {}
