// The scripted driver: plays the game without a person. One command a line, '#' starts a comment:
//   wait S | tap X Y | down X Y | move X Y | up X Y | key back | tilt X Y Z | level N
//   shot FILE | dump FILE | monkey N | gallery (the engine's widget gallery) | quit
//   resize W H (the window's new size in pixels) | pointer mouse|touch (what the following touches come from)
// Points are in screen design units (origin bottom-left, the design frame mapped by the exact fit).
// An unknown command or an unreadable file is an error naming the line (the program exits with status 2).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace gk {

class Driver {
  public:
    Driver(RuntimeOptions opts, GameHooks hooks);
    ~Driver();
    // Creates the runtime and launches the game; false on failure.
    bool start();
    // Runs one command; false with `error` set on a bad line.
    bool command(const std::string& line, std::string& error);
    // Runs a whole script text; error names the line number.
    bool runScript(const std::string& text, std::string& error);
    bool runScriptFile(const std::string& path, std::string& error);

    void wait(double seconds);
    void tap(float x, float y);
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void backKey();
    void tilt(double x, double y, double z);
    nlohmann::json dump() const;
    bool shot(const std::string& path);
    bool resize(int w, int h);
    void monkey(int n);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Starts level n as the game's level screen would; false with `error` past the program's levels.
    bool startLevel(double n, std::string& error);
    Runtime& runtime() { return *runtime_; }

  private:
    void dumpWindow(nlohmann::json& j) const;
    RuntimeOptions opts_;
    GameHooks hooks_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Application> app_;
    bool quit_ = false;
    // One seeded stream for every `monkey` line of a run, so later lines go on where earlier ones stopped.
    std::unique_ptr<std::mt19937> monkeyRng_;
};

// The node tree as JSON (the "nodes" member of a dump).
nlohmann::json dumpNode(const Node& n);

}  // namespace gk
