// Starts a program as Windows starts it for a user without administrator
// rights (or for an administrator who did not choose "Run as administrator"):
// with this process's token, the Administrators group made deny-only and
// every privilege but the default one dropped. Waits for the program and
// exits with its exit code. Wine's own user is an administrator; the
// installer's check runs its installer through this.
//   run-limited.exe PROGRAM [ARGUMENT...]
#include <windows.h>

int wmain(void) {
  // The command line after this program's own name, as it was given.
  wchar_t* rest = GetCommandLineW();
  if (*rest == L'"') {
    for (++rest; *rest && *rest != L'"'; ++rest) {
    }
    if (*rest) ++rest;
  } else {
    while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
  }
  while (*rest == L' ' || *rest == L'\t') ++rest;
  if (!*rest) return 2;

  HANDLE token = NULL, limited = NULL;
  SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
  PSID admins = NULL;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) ||
      !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return 3;
  SID_AND_ATTRIBUTES deny = {admins, 0};
  if (!CreateRestrictedToken(token, DISABLE_MAX_PRIVILEGE, 1, &deny, 0, NULL, 0, NULL, &limited)) return 4;

  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi;
  if (!CreateProcessAsUserW(limited, NULL, rest, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return 5;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  return (int)code;
}
