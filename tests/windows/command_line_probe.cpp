// How a Windows program's C runtime splits a command line into its arguments,
// the way schtasks.exe splits the line typed for it:
//   command_line_probe --split FILE   runs this program with the command line
//                                     that FILE holds (UTF-8, one line) and
//                                     prints the arguments it got, one a line
// Exits with 125 when something here failed.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                          length);
    return out;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc == 3 && std::wcscmp(argv[1], L"--split") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string line = text.str();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = wide(line);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process)) {
            std::fprintf(stderr, "command_line_probe: not started (%lu)\n", ::GetLastError());
            return 125;
        }
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 125;
        ::GetExitCodeProcess(process.hProcess, &status);
        return static_cast<int>(status);
    }
    for (int k = 1; k < argc; ++k) {
        std::printf("%s\n", utf8(argv[k]).c_str());
    }
    return 0;
}
