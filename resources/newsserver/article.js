// The article page's side of the application's script bridge, and the functions the application
// calls in the page. Notifications to the application are kept here under a number and
// announced by a load of "jsbridge://PostNotificationWithId-<number>", which the application
// refuses and answers by fetching the notification with popNotificationObject. In a view with a
// script message handler named "audio" the page posts there instead.
(function () {
  var store = {};
  var nextId = 1;

  function signal(command) {
    // A frame of its own for each signal, so that signals in quick succession all arrive.
    var frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = 'jsbridge://' + command;
    document.documentElement.appendChild(frame);
    setTimeout(function () { frame.parentNode.removeChild(frame); }, 0);
  }

  window.jsBridge = {
    received: [],
    trigger: function (name, userInfo) {
      this.received.push({ name: name, userInfo: userInfo === undefined ? null : userInfo });
      document.body.setAttribute('data-last-event', String(name));
    },
    // id: the number the notification was announced under (12), or its text where a number
    // would not hold it exactly; either keys the store.
    popNotificationObject: function (id) {
      var found = store[id];
      delete store[id];
      return found === undefined ? '' : JSON.stringify(found);
    },
    postNotification: function (name, userInfo) {
      var id = nextId++;
      store[id] = { name: name, userInfo: userInfo };
      signal('PostNotificationWithId-' + id);
      return id;
    }
  };

  function audioHandler() {
    return window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.audio;
  }

  function tell(message) {
    var handler = audioHandler();
    if (handler) {
      handler.postMessage('play');
    } else {
      jsBridge.postNotification('article', { message: message });
    }
  }

  function setPlaying(what) {
    document.body.setAttribute('data-playing', what);
  }

  [16, 20, 24].forEach(function (size) {
    window['font' + size + 'px'] = function () {
      document.body.style.fontSize = size + 'px';
    };
  });

  window.iosStop = function () {
    var media = document.querySelectorAll('audio, video');
    for (var i = 0; i < media.length; i++) media[i].pause();
    setPlaying('none');
  };

  window.ios_vPlay = function () {
    var video = document.getElementById('video');
    if (video) {
      var started = video.play();
      if (started && started.catch) started.catch(function () {});
    }
    setPlaying('video');
  };

  window.playSound = function () {
    var sound = document.getElementById('sound');
    if (sound) {
      var started = sound.play();
      if (started && started.catch) started.catch(function () {});
    }
    setPlaying('sound');
    tell('play');
  };

  window.playVideo = function () {
    tell('playTV');
  };

  // Once the page has loaded: a signal's frame started while the page loads would hold its load
  // open until the application has refused the frame's address.
  if (document.readyState === 'complete') {
    signal('NotificationReady');
  } else {
    window.addEventListener('load', function () { signal('NotificationReady'); });
  }
})();
