#include "store/ProfileFile.h"

#include "store/SafeFile.h"

std::string UsableSettingsText(int nRead, std::string strBytes) {
    if (nRead == CSafeFile::kTooLarge)
        strBytes.resize(CIniText::WholeLines(strBytes).size());
    else if (nRead != 0)
        strBytes.clear();
    return strBytes;
}

int CProfileFile::Read(const std::string& strSection, const std::string& strKey,
                       std::string& strValue) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    strValue.clear();
    std::string strBytes;
    const int nRead = CSafeFile::Read(m_strPath, strBytes);
    strValue = CIniText(UsableSettingsText(nRead, std::move(strBytes))).Read(strSection, strKey);
    return strValue.empty() ? -1 : 0;
}

int CProfileFile::Write(const std::string& strSection, const std::string& strKey,
                        const std::string& strValue, int nKeepComment) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    const int nResult = CSafeFile::Update(m_strPath, [&](const std::string& strOld) {
        CIniText text(strOld);
        text.Write(strSection, strKey, strValue, nKeepComment);
        return text.GetBytes();
    });
    return nResult == 0 ? 0 : -1;
}
