// Runs a program as the Task Scheduler runs a task "whether the user is
// logged on or not": in a window station of its own that no screen shows.
//   station_launcher PROGRAM
// Exits with the program's exit status, or 125 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: station_launcher PROGRAM\n");
        return 125;
    }
    const wchar_t* stationName = L"tavrel-unattended";
    HWINSTA station = ::CreateWindowStationW(stationName, 0, WINSTA_ALL_ACCESS, nullptr);
    if (station == nullptr) {
        std::fprintf(stderr, "station_launcher: no window station (%lu)\n", ::GetLastError());
        return 125;
    }
    // The desktop inside it is made from within it.
    HWINSTA own = ::GetProcessWindowStation();
    ::SetProcessWindowStation(station);
    HDESK desktop = ::CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ::SetProcessWindowStation(own);
    if (desktop == nullptr) {
        std::fprintf(stderr, "station_launcher: no desktop (%lu)\n", ::GetLastError());
        return 125;
    }
    std::wstring where = std::wstring(stationName) + L"\\Default";
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = where.data();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[1], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "station_launcher: not started (%lu)\n", ::GetLastError());
        return 125;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseDesktop(desktop);
    ::CloseWindowStation(station);
    return static_cast<int>(status);
}
