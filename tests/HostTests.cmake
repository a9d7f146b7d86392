# The built bundles, loaded through JUCE's own VST3 hosting as a host does. Needs a display
# (scripts/test.sh runs CTest under Xvfb).
if(TARGET vemora_vst3host)
    set(host_common --version 1.4.2 --state --editor --stereo-buses --programs 128 --params 1120
        --param-name 0=BANK --param-name 1=PROGRAM --param-name 2=VOLUME --param-name "35=OSC 1 PITCH"
        --param-name "136=Sequencer Length" --param-name 856=eM_StepVel5_64 --param-name "861=LFO 1 FREQUENCY"
        --param-name "862=CC# 0" --param-name "863=MOD WHEEL" --param-name 869=VOLUME --param-name "990=AT# 0"
        --param-name 1118=PITCHBEND --param-name 1119=CHANNELPRESS
        --distinct-ids --ids-are-indexes --threads)

    # Parameters set through the host and read back, across every range: host indexes 0-9,
    # 10-99 (20 is an on/off one), 100-861, the five specials (0, 1, 2, 4, 5) and each
    # performance range (controllers, polyphonic aftertouch, pitch bend, channel pressure).
    # The specials go first: a bank or program change loads a program into the edit buffer.
    # The state carries the program values, not the specials nor the performance values.
    set(host_program_params 3,6,9,10,20,35,50,99,100,136,137,500,856,857,861)
    set(host_value_checks --reference $<TARGET_FILE:vemora_paramref>
        --check-params 0,1,2,4,5,${host_program_params},862,863,869,989,990,1117,1118,1119
        --state-params ${host_program_params}
        --expect-text 20@0=OFF --expect-text 20@1=ON)

    add_test(NAME host.VemoraInstrument
        COMMAND vemora_vst3host "${CMAKE_BINARY_DIR}/VST3/VemoraInstrument.vst3"
                --name VemoraInstrument --category "Instrument|Synth" --synth ${host_common}
                --variant instrument ${host_value_checks}
                --screenshot "${CMAKE_BINARY_DIR}/VemoraInstrument-editor.png")

    add_test(NAME host.VemoraControl
        COMMAND vemora_vst3host "${CMAKE_BINARY_DIR}/VST3/VemoraControl.vst3"
                --name VemoraControl --category "Fx" --effect ${host_common}
                --variant control ${host_value_checks}
                --screenshot "${CMAKE_BINARY_DIR}/VemoraControl-editor.png")

    # Two editors of one bundle in one host, which hands both its one run loop: closing either
    # leaves the other served. What the screen shows is checked, so on an X server of its own,
    # where no other test's window comes over the editors.
    foreach(name VemoraInstrument VemoraControl)
        add_test(NAME host.two_editors.${name}
            COMMAND xvfb-run -a -s "-screen 0 1920x1200x24 -noreset"
                    $<TARGET_FILE:vemora_vst3host> "${CMAKE_BINARY_DIR}/VST3/${name}.vst3" --two-editors)
    endforeach()

    # The host's copy of the values after the plug-in changed them itself, and a project reopened
    # by a host that writes back what it had read. The editor gets real clicks, so on an X server
    # of its own.
    foreach(name VemoraInstrument VemoraControl)
        add_test(NAME host.host_copy.${name}
            COMMAND xvfb-run -a -s "-screen 0 1920x1200x24 -noreset"
                    $<TARGET_FILE:vemora_vst3host> "${CMAKE_BINARY_DIR}/VST3/${name}.vst3" --host-copy)
    endforeach()

    # A host that holds a lock of its own across its calls into the plug-in and takes it again in
    # its component handler: no call back may come inside one of its calls, nor ever off its
    # thread where it offers a run loop, and its copy of the values follows with or without an
    # editor, also where its run loop turns late or its handler writes back the state it reads;
    # where its run loop never turns it is told nothing and loses nothing. It is told to save the
    # state only for the plug-in's own changes, also when it reopens a project as Ardour 9.8 does.
    # The editor gets real clicks, so on an X server of its own.
    foreach(name VemoraInstrument VemoraControl)
        add_test(NAME host.locking_host.${name}
            COMMAND xvfb-run -a -s "-screen 0 1920x1200x24 -noreset"
                    $<TARGET_FILE:vemora_vst3host> "${CMAKE_BINARY_DIR}/VST3/${name}.vst3" --locking-host)
    endforeach()

    # Whatever the order in which a host restores a state and sends a track's patch through the
    # audio block, the editor, the values the host reads and the state name one program, the one
    # restored; a bank select waits for the next program change; a new instance loads the preset
    # the host chooses first. Two editors are compared on the screen, so on an X server of its own.
    foreach(name VemoraInstrument VemoraControl)
        add_test(NAME host.patch_orders.${name}
            COMMAND xvfb-run -a -s "-screen 0 1920x1200x24 -noreset"
                    $<TARGET_FILE:vemora_vst3host> "${CMAKE_BINARY_DIR}/VST3/${name}.vst3" --patch-orders)
    endforeach()

    # Each host test runs with a fresh HOME of its own (the plug-ins write their settings folder there).
    foreach(test host.VemoraInstrument host.VemoraControl host.two_editors.VemoraInstrument host.two_editors.VemoraControl
                 host.host_copy.VemoraInstrument host.host_copy.VemoraControl
                 host.locking_host.VemoraInstrument host.locking_host.VemoraControl
                 host.patch_orders.VemoraInstrument host.patch_orders.VemoraControl)
        set(home "${CMAKE_BINARY_DIR}/host-test-home/${test}")
        add_test(NAME prepare_home.${test}
            COMMAND sh -c "rm -rf '${home}' && mkdir -p '${home}'")
        set_tests_properties(prepare_home.${test} PROPERTIES FIXTURES_SETUP home_${test})
        # A Debug build's jassert writes this line (juce::logAssertion) and carries on; either copy
        # of JUCE (the host's or the plug-in's) writing it fails the test. The timeout only ends a
        # hang: under a sanitizer the locking host takes two minutes.
        set_tests_properties(${test} PROPERTIES
            TIMEOUT 600 ENVIRONMENT "HOME=${home}" FIXTURES_REQUIRED home_${test}
            FAIL_REGULAR_EXPRESSION "JUCE Assertion failure in")
    endforeach()
endif()
